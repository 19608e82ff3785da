// What the signed-in user does on another user's page, against the fake application server:
// the more menu by relation, following back a fan, greetings, the black list and the bottom bar.

#include <vector>

#include "UserPageFixture.h"
#include "db/Context.h"
#include "net/FansAndZanCountManager.h"
#include "store/StoreSupport.h"
#include "ui/ActionSheet.h"
#include "widgets/ImageTextButton.h"
#include "widgets/ToastLabel.h"

namespace user_page_actions_test {

namespace {

// Acts on another user's page as the signed-in user, then checks what the action leaves behind:
// the request sent, the notifications posted, and the stored relation, greeting or black-list
// entry. SetUp listens to five notification names and appends what arrives to three parallel
// vectors, which the cases look up by name after pumping the main queue. A case archives the other
// user with a relation, opens the page, scripts the server's answer and presses a button or calls
// an action. Greetings and the black list are kept outside the page.
class UserPageActionsTest : public UserPageTest {
 protected:
  void SetUp() override {
    UserPageTest::SetUp();
    auto& center = base::NotificationCenter::defaultCenter();
    for (const char* name : {"friendState", "reloadContent", "reloadFansKey", "reloadContactList", "addBlackList"}) {
      // The fixture itself is the observer, so the base TearDown drops all five with one
      // removeObserver(this) before the vectors they write to are destroyed.
      center.addObserver(this, name, nullptr, [this](const base::Notification& note) {
        posted_.push_back(note.name);
        // The object arrives as an untyped pointer, so it is read as Json and copied here. A post
        // without one adds a null Json, which keeps one index valid in all three vectors.
        objects_.push_back(note.object ? *static_cast<const Json*>(note.object) : Json());
        infos_.push_back(note.userInfo);
      });
    }
    server_.answer("153", Answer::entity(""));
  }
  void TearDown() override {
    if (ui::ActionSheet* sheet = ui::ActionSheet::visibleActionSheet())
      sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    UserPageTest::TearDown();
  }

  // The same record goes to the local archive and to the fake server's "201" answer, so the
  // relation does not change when the answer replaces the archived copy.
  std::shared_ptr<NewUserInfoController> openWithRelation(const std::string& relation) {
    archive(kOther, info(kOther, "对方", Json{{"img", "p1,p2"}}, relation));
    return open(kOther);
  }
  // Reads the visible sheet's button titles in order, then closes it by its cancel index. With no
  // sheet up the result is empty, so a comparison fails instead of crashing.
  static std::vector<std::string> menu() {
    std::vector<std::string> titles;
    if (ui::ActionSheet* sheet = ui::ActionSheet::visibleActionSheet()) {
      for (int64_t i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
      sheet->dismissWithClickedButtonIndex(sheet->cancelButtonIndex(), false);
    }
    return titles;
  }
  size_t countOf(const std::string& name) const {
    return static_cast<size_t>(std::count(posted_.begin(), posted_.end(), name));
  }
  // Gives the object of the first post of that name, so a case that repeats an action clears the
  // vectors first. Null means either no post or a post without an object; countOf tells the two
  // apart.
  Json objectOf(const std::string& name) const {
    for (size_t i = 0; i < posted_.size(); ++i)
      if (posted_[i] == name) return objects_[i];
    return nullptr;
  }
  Json infoOf(const std::string& name) const {
    for (size_t i = 0; i < posted_.size(); ++i)
      if (posted_[i] == name) return infos_[i];
    return nullptr;
  }
  static void greeted(const Json& ids) {
    UserShipTypeChangManager::sharedUserShipTypeChangManager().setSayHelloUsers(ids);
  }

  std::vector<std::string> posted_;
  std::vector<Json> objects_;
  std::vector<Json> infos_;
};

TEST_F(UserPageActionsTest, TheMoreMenuFollowsTheRelationAndTheModeratorFlag) {
  struct Case {
    const char* relation;
    bool moderator;
    std::vector<std::string> titles;
  };
  // 备注 needs relation "1" or "2". The entry that ends the relation is 删除好友 for "1" and 取消关注 for
  // "2", and is absent for "3" and "". The moderator flag adds 封号 just before 取消.
  const std::vector<Case> cases = {
      {"1", false, {"备注", "拉黑", "举报", "删除好友", "取消"}},
      {"1", true, {"备注", "拉黑", "举报", "删除好友", "封号", "取消"}},
      {"2", false, {"备注", "拉黑", "举报", "取消关注", "取消"}},
      {"3", true, {"拉黑", "举报", "封号", "取消"}},
      {"", false, {"拉黑", "举报", "取消"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.relation) + (c.moderator ? " moderator" : ""));
    // The flag is kept under the signed-in user's id, here meIsAnim_10001, and outlives a round.
    // It is written as "0" too, so that round three does not inherit the "1" of round two.
    base::UserDefaults::standard().setString(std::string("meIsAnim_") + kMe, c.moderator ? "1" : "0");
    auto page = openWithRelation(c.relation);
    page->moreButtonAction();
    EXPECT_EQ(menu(), c.titles);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(UserPageActionsTest, FollowingBackAFanFromTheFansList) {
  struct Case {
    const char* name;
    bool fromFansList;
  };
  for (const Case c : {Case{"from the fans list", true}, Case{"from elsewhere", false}}) {
    SCOPED_TRACE(c.name);
    // objectOf and infoOf return the first match, so the second round would otherwise read the
    // first round's posts.
    posted_.clear();
    objects_.clear();
    infos_.clear();
    FansAndZanCountManager::singleton().saveFansCount(5);
    greeted(Json::array({kOther}));
    server_.answerOnce("109", Answer::entity(Json{{"shiptype", "1"}}));
    // The server still counts requests from the round before, so the greeting check compares with
    // this number and not with zero.
    const size_t greetings = server_.requests("153").size();
    // Archives the relation as "3" again, since the round before left it as "1".
    auto page = openWithRelation("3");
    page->setIsFansPage(c.fromFansList);
    // From the fans list, the row comes back as the string "7" in reloadFansKey; from elsewhere,
    // reloadContent is posted with "0" instead.
    page->setFansTestRow(7);
    EXPECT_EQ(page->userInfoBottomView()->attentionBtn->mtext(), "添加好友");
    page->userInfoBottomView()->attentionBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    ASSERT_TRUE(test::pumpMainUntil([&] { return countOf("reloadContactList") == 1; }));
    settle();

    const auto sent = server_.requests("109");
    ASSERT_FALSE(sent.empty());
    // Following back a fan is sent as type "2"; following someone without a relation is sent as
    // type "1".
    EXPECT_EQ(sent.back().param("type"), "2");
    EXPECT_EQ(sent.back().param("frienduserid"), kOther);
    EXPECT_EQ(FansAndZanCountManager::singleton().getFansMemberCount(), 4);
    EXPECT_EQ(infoOf("friendState"), (Json{{"userid", kOther}, {"shiptype", "1"}}));
    EXPECT_EQ(archived(kOther)["shiptype"], "1");
    if (c.fromFansList) {
      EXPECT_EQ(objectOf("reloadFansKey"), "7");
      EXPECT_EQ(countOf("reloadContent"), 0u);
    } else {
      EXPECT_EQ(countOf("reloadFansKey"), 0u);
      EXPECT_EQ(objectOf("reloadContent"), "0");
    }
    EXPECT_EQ(server_.requests("153").size(), greetings) << "already greeted";
    EXPECT_TRUE(base::UserDefaults::standard().boolForKey(std::string("userShipTypeHaveChange_") + kMe));
    EXPECT_EQ(top(), root_.get()) << "the page leaves";
  }
}

TEST_F(UserPageActionsTest, FollowingANewUserGreetsOnceAndClearsTheLocalBlock) {
  // One earlier entry shows that a greeting appends to the list: ["u1"] becomes ["u1", "20002"].
  greeted(Json::array({"u1"}));
  DataStoreManager::SaveBlackListWithDic(Json{{"blackUserid", kOther}, {"nickname", "对方"}}, "1");
  // Waits until the entry can be read, so that its absence at the end comes from following and not
  // from a write that had not landed yet.
  ASSERT_TRUE(test::pumpMainUntil([] { return DataStoreManager::isBlack(kOther); }));
  server_.answerOnce("109", Answer::entity(Json{{"shiptype", "2"}}));
  auto page = openWithRelation("");
  EXPECT_EQ(page->userInfoBottomView()->attentionBtn->mtext(), "添加关注");
  page->userInfoBottomView()->attentionBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  waitFor("153");
  ASSERT_TRUE(test::pumpMainUntil([] {
    return UserShipTypeChangManager::sharedUserShipTypeChangManager().havedSayHello(kOther);
  }));
  EXPECT_EQ(server_.requests("109").back().param("type"), "1");
  EXPECT_EQ(server_.requests("153").size(), 1u);
  EXPECT_EQ(server_.requests("153").back().param("touserid"), kOther);
  EXPECT_EQ(UserShipTypeChangManager::sharedUserShipTypeChangManager().sayHelloUsers(),
            Json::array({"u1", kOther}));
  EXPECT_FALSE(DataStoreManager::isBlack(kOther));
}

TEST_F(UserPageActionsTest, BlackListingStoresUnknowAndAFailureTakesTheEntryBack) {
  {
    SCOPED_TRACE("the server black-lists");
    server_.answerOnce("226", Answer::entity(""));
    auto page = openWithRelation("2");
    page->pullBlackUser();
    EXPECT_TRUE(test::pumpMainUntil([] { return DataStoreManager::isBlack(kOther); }))
        << "stored before the server answers";
    ASSERT_TRUE(test::pumpMainUntil([&] { return countOf("addBlackList") == 1; }));
    EXPECT_EQ(infoOf("addBlackList"), (Json{{"userid", kOther}, {"shiptype", "unknow"}}));
    EXPECT_EQ(objectOf("reloadContent"), "0");
    EXPECT_EQ(server_.requests("226").back().param("userid"), kOther);
    EXPECT_TRUE(DataStoreManager::isBlack(kOther));
    EXPECT_EQ(top(), root_.get());
  }
  {
    SCOPED_TRACE("the server refuses");
    DataStoreManager::deletePersonFromBlackListWithUserid(kOther);
    server_.answerOnce("226", Answer::entity("拉黑失败", "1"));
    auto page = openWithRelation("");
    page->pullBlackUser();
    // This is the second "226" of the case: the server still counts the one from the first block.
    waitFor("226", 2);
    ASSERT_TRUE(test::pumpMainUntil([] { return !DataStoreManager::isBlack(kOther); }));
    EXPECT_EQ(top(), page.get());
    EXPECT_EQ(page->showLabel() ? page->showLabel()->text() : "", "拉黑失败");
  }
}

// The user leaves the page before the server answers: the answer still reaches the store, the
// archive and the lists that listen.
TEST_F(UserPageActionsTest, AnswersAfterThePageLeftStillReachTheStoreAndTheLists) {
  {
    SCOPED_TRACE("following");
    auto gate = std::make_shared<test::AnswerGate>();
    server_.answerOnce("109", Answer::entity(Json{{"shiptype", "2"}}).heldBy(gate));
    auto page = openWithRelation("");
    page->userInfoBottomView()->attentionBtn->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    // The request must have reached the server before the page leaves, or the answer would not be
    // a late one.
    ASSERT_TRUE(server_.waitForRequests("109", 1));
    navigation_->popViewController(false);
    driver_.finishTransitions();
    std::weak_ptr<NewUserInfoController> gone = page;
    page.reset();
    // Proves that neither the navigation stack nor the pending request keeps the page alive, so
    // what follows happens without it.
    ASSERT_TRUE(gone.expired());
    gate->open();
    ASSERT_TRUE(test::pumpMainUntil([&] { return countOf("reloadContactList") == 1; }));
    EXPECT_EQ(infoOf("friendState"), (Json{{"userid", kOther}, {"shiptype", "2"}}));
    EXPECT_EQ(objectOf("reloadContent"), "0");
    EXPECT_EQ(archived(kOther)["shiptype"], "2");
    waitFor("153");
    EXPECT_TRUE(UserShipTypeChangManager::sharedUserShipTypeChangManager().havedSayHello(kOther));
  }
  {
    SCOPED_TRACE("black-listing");
    auto gate = std::make_shared<test::AnswerGate>();
    server_.answerOnce("226", Answer::entity("").heldBy(gate));
    auto page = openWithRelation("2");
    page->pullBlackUser();
    ASSERT_TRUE(server_.waitForRequests("226", 1));
    navigation_->popViewController(false);
    driver_.finishTransitions();
    page.reset();
    gate->open();
    ASSERT_TRUE(test::pumpMainUntil([&] { return countOf("addBlackList") == 1; }));
    EXPECT_EQ(infoOf("addBlackList"), (Json{{"userid", kOther}, {"shiptype", "unknow"}}));
    EXPECT_TRUE(DataStoreManager::isBlack(kOther));
  }
}

TEST_F(UserPageActionsTest, AFriendsBarIsTheChatButtonAcrossTheWidth) {
  struct Case {
    const char* relation;
    bool attentionShown;
    double chatWidth;
  };
  const double width = ui::Screen::main().bounds().width();
  // On the 320-point screen the chat button is 320 - 6 = 314 wide when alone and 320 / 2 - 5.5 =
  // 154.5 beside the follow button. Both values are exact in binary, so EXPECT_EQ can compare
  // them.
  for (const Case c : {Case{"1", false, width - 6}, Case{"2", false, width - 6}, Case{"3", true, width / 2 - 5.5},
                       Case{"", true, width / 2 - 5.5}}) {
    SCOPED_TRACE(c.relation);
    auto page = openWithRelation(c.relation);
    EXPECT_EQ(page->userInfoBottomView()->attentionBtn->isHidden(), !c.attentionShown);
    EXPECT_EQ(page->userInfoBottomView()->chatBtn->frame().width(), c.chatWidth);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
  }
}

}  // namespace

}  // namespace user_page_actions_test
