// The teammate profile base view: the guide and the placeholder by game, loading a profile with
// its stored copy or the animation, the recent profiles, the forwards to the hosting screen and
// sharing the profile.

#include <algorithm>

#include "ProfileFixture.h"
#include "app/GameCommon.h"
#include "judging/profile/BasePigView.h"
#include "judging/profile/PigAnimation.h"
#include "sdk/Analytics.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ShareMenuController.h"
#include "widgets/ZVRoundButton.h"

namespace profile_fixture::base_pig_view_test {

namespace {

using Answer = serving::ScriptedAppServer::Answer;

// Records what the view forwards: taps by name in one list, so their order can be compared, and
// the loaded answers and errors apart from them as they arrived.
class Host : public BasePigViewDelegate {
 public:
  void takePigPhoto(BasePigView&) override { heard.push_back("photo"); }
  void tochaoOnClick(BasePigView&) override { heard.push_back("tochao"); }
  void toukuiOnClick(BasePigView&) override { heard.push_back("toukui"); }
  void lookCurrentGame(BasePigView&) override { heard.push_back("look"); }
  void requestPigInfoSuccess(BasePigView&, const Json& info) override { answers.push_back(info); }
  void requestPigInfoFaile(BasePigView&, const Json& error) override { failures.push_back(error); }
  std::vector<std::string> heard;
  std::vector<Json> answers;
  std::vector<Json> failures;
};

// The characterId matters as much as the id: store() files a profile under it, and a load by
// character looks for it there. Its default "c7" is the character most tests load.
Json profile(const std::string& id, const std::string& name, const std::string& characterId = "c7") {
  return {{"id", id},         {"charactername", name}, {"img", ""},         {"weight", "30"},
          {"maxWeight", "100"}, {"tags", Json::array()}, {"judgeContent", "送人头"}, {"realm", "艾欧尼亚"},
          {"gameid", "2"},     {"userid", "10001"},      {"characterId", characterId}};
}

// Puts one view on the fixture's window with a recording host as its delegate.
class BasePigViewTest : public ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    view_ = std::make_shared<BasePigView>(ui::Rect::make(0, 0, 320, 504));
    view_->setBasedelegate(&host_);
    window_->addSubview(view_);
  }
  // Takes the view off the window and releases it while the fixture's window and server are still
  // there.
  void TearDown() override {
    view_->removeFromSuperview();
    view_.reset();
    ProfileTest::TearDown();
  }

  // Writes a profile to the store as an earlier visit would have left it, and waits for the
  // callback, since a load started too early would not find it.
  void store(const Json& info) {
    bool done = false;
    DataStoreManager::savePigInfo(info, GameCommon::fieldText(info, "characterId"), [&](bool, std::string) { done = true; });
    ASSERT_TRUE(until([&] { return done; }));
  }

  // Lets the answer of the load reach the view (it is shown a second later).
  void answerArrives(size_t answers = 1) {
    // The flag turns true when the answer has come, before the profile shows. Tests that check the
    // page therefore wait another second after this.
    ASSERT_TRUE(until([&] { return base::UserDefaults::standard().boolForKey("isSetPigImage"); }));
    (void)answers;
  }

  // Gives the cached ids in order with a comma after each, as in "5,4,". A missing or unusable
  // value gives "none", which keeps it apart from an empty list, "".
  std::string recentIds() const {
    std::string ids;
    const Json list = GameCommon::getDefaultsInfo(std::string("cachepigs_") + kMe);
    if (!list.is_array()) return "none";
    for (const auto& p : list) ids += GameCommon::fieldText(p, "id") + ",";
    return ids;
  }

  // Declared before view_, so it is destroyed after it and the view's delegate pointer does not
  // outlive the host.
  Host host_;
  std::shared_ptr<BasePigView> view_;
};

// Searches the tree depth first, testing each child before going into it. The root itself is not
// tested, and null means that no sheet is shown.
ShareMenuController* shownSheet(ui::View& root) {
  for (const auto& child : root.subviews()) {
    if (auto* sheet = dynamic_cast<ShareMenuController*>(child.get())) return sheet;
    if (auto* found = shownSheet(*child)) return found;
  }
  return nullptr;
}

}  // namespace

// Game "2" gets the guide and anything else the placeholder. The two exclude each other, so each
// change has to remove the view it replaces.
TEST_F(BasePigViewTest, GameOfTheCharacterChoosesGuideOrPlaceholder) {
  view_->changCharacter({{"id", "c7"}, {"gameid", "2"}});
  ASSERT_NE(view_->pigView(), nullptr);
  // The guide leaves the top 31 points free and fills the rest, 504 - 31 = 473. The placeholder
  // further down covers the full 504.
  EXPECT_EQ(view_->pigView()->frame(), ui::Rect::make(0, 31, 320, 504 - 31));
  EXPECT_EQ(view_->emtyView(), nullptr);
  view_->showGuideView();
  EXPECT_EQ(view_->subviews().back(), view_->pigView());
  // Showing the guide must not start a load.
  EXPECT_TRUE(server_.requests().empty());

  // Another game, a missing game, a null game and two values that are not objects: the bare "2"
  // does not count as game 2.
  const Json others[] = {{{"gameid", "1"}}, Json::object(), {{"gameid", nullptr}}, Json("2"), Json::array({"2"})};
  for (const Json& character : others) {
    SCOPED_TRACE(character.dump());
    // Starts each round from the guide again, so that its removal is tested for every kind of
    // character.
    view_->changCharacter({{"gameid", "2"}});
    // Holding the guide keeps it alive after the view drops it, so its superview can still be
    // checked.
    auto guide = view_->pigView();
    view_->changCharacter(character);
    EXPECT_EQ(view_->pigView(), nullptr);
    EXPECT_EQ(guide->superview(), nullptr);
    ASSERT_NE(view_->emtyView(), nullptr);
    EXPECT_EQ(view_->emtyView()->frame(), ui::Rect::make(0, 0, 320, 504));
  }
  // Back to the game: the placeholder goes.
  auto placeholder = view_->emtyView();
  view_->changCharacter({{"gameid", "2"}});
  EXPECT_EQ(view_->emtyView(), nullptr);
  EXPECT_EQ(placeholder->superview(), nullptr);
}

TEST_F(BasePigViewTest, WithThePhotoFlagTheCharacterLoadsWithItsIds) {
  // With this flag false, changCharacter goes straight to loading and shows no guide.
  base::UserDefaults::standard().setBool("isTakeMyPig", false);
  server_.answer("401", Answer::entity(profile("55", "坑王")));
  view_->changCharacter({{"id", "c7"}, {"gameid", "2"}, {"name", "坑王"}});
  EXPECT_EQ(view_->pigView(), nullptr);
  ASSERT_TRUE(server_.waitForRequests("401", 1));
  // The character's "id" is sent as "characterId" and the signed-in user is added; the name is not
  // sent.
  EXPECT_EQ(sent("401")[0], (Json{{"characterId", "c7"}, {"gameid", "2"}, {"userid", kMe}}));
  answerArrives();
  // A character without a game loads nothing.
  view_->setPigImage(Json{{"id", "c8"}, {"gameid", ""}});
  view_->setPigImage(Json("c8"));
  // Gives a wrongly sent request time to arrive before the count is compared.
  driver_.wait(1);
  EXPECT_EQ(server_.requests("401").size(), 1u);
}

TEST_F(BasePigViewTest, AnUnknownProfileShowsTheAnimationUntilASecondAfterTheAnswer) {
  server_.answer("401", Answer::entity(profile("55", "坑王")));
  view_->setPigImage(Json{{"id", "c7"}, {"gameid", "2"}});
  ASSERT_NE(view_->pigAnimationView(), nullptr);
  // Kept so that the test can see it stopped and detached after the view has let it go.
  auto animation = view_->pigAnimationView();
  answerArrives();
  // The waits of 0.99 s and 0.01 s pin the delay to one second: nothing is shown or reported
  // before it, everything after it.
  driver_.wait(0.99);
  EXPECT_NE(view_->pigAnimationView(), nullptr);
  EXPECT_TRUE(host_.answers.empty());
  EXPECT_EQ(view_->pigMainView()->nameLB()->text(), "");
  driver_.wait(0.01);
  EXPECT_EQ(view_->pigAnimationView(), nullptr);
  EXPECT_EQ(animation->superview(), nullptr);
  EXPECT_FALSE(animation->isRunning());
  EXPECT_EQ(view_->pigMainView()->nameLB()->text(), "坑王");
  EXPECT_EQ(view_->currentPigId(), "55");
  EXPECT_EQ(view_->characterName(), "坑王");
  ASSERT_EQ(host_.answers.size(), 1u);
  EXPECT_EQ(host_.answers[0]["id"], "55");
  // The answer is stored and cached.
  base::drainAllLoops();
  // The answer is filed under the character and game, "c7" and "2", which is where the next load
  // of this character looks.
  EXPECT_EQ(GameCommon::fieldText(DataStoreManager::getPigInfo("c7", "2"), "id"), "55");
  EXPECT_EQ(recentIds(), "55,");
}

// Both copies have the id "55" and differ in name, so the label tells which one is shown.
TEST_F(BasePigViewTest, AStoredProfileShowsBeforeTheRequestLeaves) {
  store(profile("55", "旧名字"));
  server_.answer("401", Answer::entity(profile("55", "新名字")));
  view_->setPigImage(Json{{"id", "c7"}, {"gameid", "2"}});
  // Checked with no pumping after the call: the stored copy is shown within setPigImage itself,
  // and no animation is started.
  EXPECT_EQ(view_->pigMainView()->nameLB()->text(), "旧名字");
  EXPECT_EQ(view_->currentPigId(), "55");
  EXPECT_EQ(view_->pigAnimationView(), nullptr);
  answerArrives();
  driver_.wait(1);
  EXPECT_EQ(view_->pigMainView()->nameLB()->text(), "新名字");
  EXPECT_EQ(view_->pigAnimationView(), nullptr);
}

// A load by other parameters has no characterId to look up. It goes by ptmId when there is one,
// and by name and realm when it is empty.
TEST_F(BasePigViewTest, OtherRequestsFindTheStoredCopyByIdOrByNameAndRealm) {
  store(profile("55", "按编号", "c5"));
  store(profile("66", "按名字", "c6"));
  struct Case {
    Json params;
    std::string shown;
  };
  const Case cases[] = {
      {{{"charactername", "按名字"}, {"ptmId", ""}, {"realm", "艾欧尼亚"}}, "按名字"},
      {{{"charactername", "按名字"}, {"ptmId", "55"}, {"realm", "艾欧尼亚"}}, "按编号"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    // Cleared so that a name left from the previous round can't satisfy the check.
    view_->pigMainView()->nameLB()->setText("");
    view_->setPigImage(c.params, "402");
    EXPECT_EQ(view_->pigMainView()->nameLB()->text(), c.shown);
    EXPECT_EQ(view_->pigAnimationView(), nullptr);
  }
  ASSERT_TRUE(server_.waitForRequests("402", 2));
  // Both requests are in flight at once, so the server may take them in either order.
  const std::vector<Json> requests = sent("402");
  for (const Case& c : cases) {
    EXPECT_NE(std::find(requests.begin(), requests.end(), c.params), requests.end()) << c.params.dump();
  }
}

// Loads twice against the same refusal, first with nothing stored and then with a copy, and
// expects the host to hear of both.
TEST_F(BasePigViewTest, AFailureTakesTheAnimationAwayAndKeepsTheStoredCopy) {
  server_.answer("401", Answer::entity("没有", "1"));
  view_->setPigImage(Json{{"id", "c7"}, {"gameid", "2"}});
  ASSERT_NE(view_->pigAnimationView(), nullptr);
  ASSERT_TRUE(until([&] { return !host_.failures.empty(); }));
  EXPECT_EQ(view_->pigAnimationView(), nullptr);
  // The flag marks an answered load, so a refusal leaves it false.
  EXPECT_FALSE(base::UserDefaults::standard().boolForKey("isSetPigImage"));

  store(profile("55", "存着的"));
  view_->setPigImage(Json{{"id", "c7"}, {"gameid", "2"}});
  ASSERT_TRUE(until([&] { return host_.failures.size() == 2; }));
  // The stored copy stays on the page although the load behind it failed.
  EXPECT_EQ(view_->pigMainView()->nameLB()->text(), "存着的");
  EXPECT_TRUE(host_.answers.empty());
}

// A successful answer whose body is an array instead of an object goes to the host unchanged,
// while the page keeps the profile it had.
TEST_F(BasePigViewTest, AnAnswerThatIsNoProfileIsReportedButNeitherShownNorKept) {
  view_->setPigInfo(profile("55", "坑王"));
  server_.answer("401", Answer::entity(Json::array({"x"})));
  view_->setPigImage(Json{{"id", "c9"}, {"gameid", "2"}});
  answerArrives();
  driver_.wait(1);
  ASSERT_EQ(host_.answers.size(), 1u);
  EXPECT_EQ(host_.answers[0], Json::array({"x"}));
  EXPECT_EQ(view_->pigMainView()->nameLB()->text(), "坑王");
  EXPECT_EQ(view_->pigAnimationView(), nullptr);
  // Neither the unusable answer nor the setPigInfo call above adds to the recent profiles.
  EXPECT_EQ(recentIds(), "none");
  base::drainAllLoops();
  // No empty profile record was written.
  EXPECT_TRUE(DataStoreManager::getPigInfo("", "").is_null());
  EXPECT_TRUE(DataStoreManager::getPigInfoByRealm("", "").is_null());
}

// The sixth id pushes out the oldest, "1". Caching "3" again moves it to the front instead of
// adding it twice: 6,5,4,3,2 becomes 3,6,5,4,2.
TEST_F(BasePigViewTest, RecentProfilesKeepFiveNewestFirstOnePerId) {
  for (const char* id : {"1", "2", "3", "4", "5"}) view_->cachePig(profile(id, "p"));
  EXPECT_EQ(recentIds(), "5,4,3,2,1,");
  view_->cachePig(profile("6", "p"));
  EXPECT_EQ(recentIds(), "6,5,4,3,2,");
  view_->cachePig(profile("3", "again"));
  EXPECT_EQ(recentIds(), "3,6,5,4,2,");
  // A stored value that is no list is replaced by the new profile alone.
  GameCommon::saveDefaultsInfo(Json("broken"), std::string("cachepigs_") + kMe);
  view_->cachePig(profile("7", "p"));
  EXPECT_EQ(recentIds(), "7,");
}

// The page and the guide report to the view, and the view to its delegate; calling their actions
// in turn checks the whole way and the order.
TEST_F(BasePigViewTest, PageAndGuideTapsReachTheHost) {
  auto& page = *view_->pigMainView();
  page.talkBtnAction(nullptr);
  page.touKuiBtnAction(nullptr);
  page.lookCurrentGame(nullptr);
  view_->showGuideView();
  view_->pigView()->takePictureBtnPressed(nullptr);
  EXPECT_EQ(host_.heard, (std::vector<std::string>{"tochao", "toukui", "look", "photo"}));
  // The page height follows whose profile it is.
  EXPECT_EQ(page.frame().height(), 454);
  // With false as its second argument the page is 423 high against 454 by default, 31 less.
  EXPECT_EQ(BasePigView(ui::Rect::make(0, 0, 320, 504), false).pigMainView()->frame().height(), 423);
  // Without a delegate a tap is dropped, so the count stays at four.
  view_->setBasedelegate(nullptr);
  page.talkBtnAction(nullptr);
  EXPECT_EQ(host_.heard.size(), 4u);
}

// An empty place and "0" both mean no place and give the invitation; "12" gives the name and the
// place.
TEST_F(BasePigViewTest, ShareTextAndAddressCarryThePlaceAndTheSharingUser) {
  view_->setPigInfo(profile("55", "坑王"));
  EXPECT_EQ(view_->shareText("", "坑王"), "LOL最坑爹猪队友寻找计划!\n敢不敢秀出来你在第几名");
  EXPECT_EQ(view_->shareText("0", "坑王"), "LOL最坑爹猪队友寻找计划!\n敢不敢秀出来你在第几名");
  EXPECT_EQ(view_->shareText("12", "坑王"), "LOL最坑爹猪队友寻找计划!\n坑王排在第12位");
  EXPECT_EQ(view_->shareUrl(), server_.baseUrl() + "/sharepigprofile/pigprofile.html?ptmid=55&userid=" + kMe);
  // The picture is the page's background at one pixel per point.
  auto picture = view_->image();
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->pixelWidth(), int(ui::Screen::main().size().width));
  EXPECT_EQ(picture->pixelHeight(), 428);
}

// Opening the sheet is what counts as a share, before a service is chosen. With no client
// installed, its buttons must then do nothing.
TEST_F(BasePigViewTest, OpeningTheSheetCountsTheShareAndWithoutClientsGreysEverything) {
  sdk::WeChat::shared().setInstalled(false);
  sdk::QQ::shared().setInstalled(false);
  sdk::Weibo::shared().setInstalled(false);
  view_->setPigInfo(profile("55", "坑王"));
  view_->pigMainView()->shareBtnAction(nullptr);
  ASSERT_TRUE(server_.waitForRequests("450", 1));
  EXPECT_EQ(sent("450")[0], (Json{{"ptmId", "55"}}));
  // The newest analytics record is the one of opening the sheet.
  const auto events = sdk::Analytics::shared().records();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().name, "sharePigImage");

  ShareMenuController* sheet = shownSheet(*window_);
  ASSERT_NE(sheet, nullptr);
  driver_.wait(1);
  ASSERT_EQ(sheet->itemButtons().size(), 8u);
  // After eight taps the same sheet must still be open and no place asked for, which shows that
  // the greyed buttons neither close it nor start a share.
  for (const auto& button : sheet->itemButtons()) driver_.tap(*button);
  driver_.wait(1);
  EXPECT_EQ(shownSheet(*window_), sheet);
  EXPECT_TRUE(server_.requests("460").empty());
  for (const auto& entry : view_->createMenu()) EXPECT_EQ(entry["isOnCLick"], "0");

  // Without a shown profile nothing is counted.
  auto fresh = std::make_shared<BasePigView>(ui::Rect::make(0, 0, 320, 504));
  // This view never got a profile, so it has no id to count; the earlier request remains the
  // single one.
  fresh->shareToOther();
  driver_.wait(0.5);
  EXPECT_EQ(server_.requests("450").size(), 1u);
}

// Choosing a service first asks for the place with "460" and then sends, so the tests wait for the
// message to appear at the client.
TEST_F(BasePigViewTest, ChosenServiceGetsThePlaceFromTheServer) {
  sdk::WeChat::shared().registerApp("wx-app");
  sdk::Weibo::shared().registerApp("wb-app");
  const Json menu = view_->createMenu();
  std::vector<std::string> enabled;
  for (const auto& entry : menu)
    if (entry["isOnCLick"] == "1") enabled.push_back(entry["name"]);
  // The order follows the menu, and the entries not named here are off.
  EXPECT_EQ(enabled, (std::vector<std::string>{"微信朋友圈", "QQ说说", "新浪微博"}));

  view_->setPigInfo(profile("55", "坑王"));
  // The rank comes as a number and ends up in the text as 第7位.
  server_.answerOnce("460", Answer::entity({{"rank", 7}}));
  // Stands in for the tapped sheet; it is not put on the window.
  auto sheetHeld = std::make_shared<ShareMenuController>(ui::Rect{}, nullptr);
  ShareMenuController& sheet = *sheetHeld;
  // Index 3 goes to the WeChat timeline, and 6 below to Weibo.
  view_->clickShareBtn(sheet, 3, nullptr);
  ASSERT_TRUE(until([] { return !sdk::WeChat::shared().sentMessages().empty(); }));
  EXPECT_EQ(sent("460")[0], (Json{{"ptmId", "55"}}));
  const auto wechat = sdk::WeChat::shared().sentMessages()[0];
  EXPECT_EQ(wechat.scene, sdk::WeChat::Scene::Timeline);
  EXPECT_EQ(wechat.title, "LOL最坑爹猪队友寻找计划!\n坑王排在第7位");
  // WeChat takes the address in a field of its own, whereas the Weibo text below has it appended.
  EXPECT_EQ(wechat.url, view_->shareUrl());
  EXPECT_FALSE(wechat.thumbData.empty());

  // A failed place shares the invitation.
  server_.answerOnce("460", Answer::entity("忙", "1"));
  // A refused place does not stop the share; the text falls back to the one used without a place.
  view_->clickShareBtn(sheet, 6, nullptr);
  ASSERT_TRUE(until([] { return !sdk::Weibo::shared().sentMessages().empty(); }));
  const auto weibo = sdk::Weibo::shared().sentMessages()[0];
  EXPECT_EQ(weibo.text, "LOL最坑爹猪队友寻找计划!\n敢不敢秀出来你在第几名" + view_->shareUrl());
  EXPECT_FALSE(weibo.imageData.empty());

  // Without a shown profile the place is not asked for.
  auto fresh = std::make_shared<BasePigView>(ui::Rect::make(0, 0, 320, 504));
  fresh->clickShareBtn(sheet, 6, nullptr);
  // Checked without waiting: with no id there is no request to wait for, and the message goes out
  // within the call. The "460" count stays at the two earlier requests.
  EXPECT_EQ(sdk::Weibo::shared().sentMessages().size(), 2u);
  EXPECT_EQ(server_.requests("460").size(), 2u);
}

}  // namespace profile_fixture::base_pig_view_test
