// The user page's loading and refresh against the fake application server: the archived copy
// first, the server's answer for this user only, the channel list, the title, the own page's and
// another user's bars, the banned notice and remark names.

#include <vector>

#include "UserPageFixture.h"
#include "app/GameCommon.h"
#include "settings/RuleViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TableView.h"
#include "widgets/ImageTextButton.h"

namespace user_page_loading_test {

namespace {

// Opens user pages over a scripted server and checks what they show from the archived copy, after
// the server's answer, and after a notification that names a user. An answer gate holds the server
// back where the state before the answer has to be seen. Answers and remarks for another user
// change nothing, while ids padded with blanks or newlines still match. Cases that open several
// pages in a loop pop one before archiving the next record.
class UserPageLoadingTest : public UserPageTest {};

TEST_F(UserPageLoadingTest, TheArchivedCopyShowsAtOnceAndTheAnswerForThisUserReplacesIt) {
  archive(kOther, info(kOther, "旧名字"));
  auto answer = std::make_shared<test::AnswerGate>();
  // Takes the place of the fixture's answer from pages_. The id " 20002\n" is padded and must
  // still match kOther. The gate keeps the answer away until the archived name has been checked.
  server_.answer("201", Answer::entity(info(" 20002\n", "新名字")).heldBy(answer));
  // Passing false skips the wait for the answer, which cannot come while the gate is shut.
  auto page = open(kOther, "OpenerController", false);
  ASSERT_TRUE(page->hostInfo());
  EXPECT_EQ(page->hostInfo()->nickName, "旧名字");
  EXPECT_EQ(page->baseTitleLabel->text(), "旧名字");
  answer->open();

  waitFor("201");
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->hostInfo()->nickName == "新名字"; }));
  EXPECT_EQ(page->baseTitleLabel->text(), "新名字");
  EXPECT_EQ(archived(kOther)["user"]["nickname"], "新名字") << "the answer is archived";
  const auto sent = server_.requests("201");
  EXPECT_EQ(sent.front().param("userid"), kOther);
  // The opener's class name, handed to open, travels as the trace parameter.
  EXPECT_EQ(sent.front().param("trace"), "OpenerController");
}

TEST_F(UserPageLoadingTest, AnswersForAnotherUserOrWithoutAUserIdChangeNothing) {
  struct Case {
    const char* name;
    Json answer;
  };
  // A whole record except for the id, so the missing id alone is what rejects it.
  Json noId = info(kOther, "无编号");
  noId["user"].erase("userid");
  const std::vector<Case> cases = {
      {"another user", info("30003", "别人")},
      {"no user id", noId},
      {"no user", Json{{"shiptype", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    archive(kOther, info(kOther, "存档"));
    // open waits for the server's answer, which carries the same name as the archive, so no later
    // refresh can hide a change made by the post below.
    auto page = open(kOther);
    // Another screen's fetch answered with this dictionary.
    base::NotificationCenter::defaultCenter().post("uploadFinishUserInfo", nullptr, c.answer);
    EXPECT_EQ(page->hostInfo()->nickName, "存档");
    EXPECT_EQ(page->baseTitleLabel->text(), "存档");
    EXPECT_EQ(archived(kOther)["user"]["nickname"], "存档");
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(UserPageLoadingTest, TheChannelListKeepsThreeAndTheServersCount) {
  Json channels = Json::array();
  for (int i = 1; i <= 5; ++i)
    channels.push_back(Json{{"id", "c" + std::to_string(i)}, {"name", "频道" + std::to_string(i)}, {"type", "1"}});
  // Five channels go out and the page keeps three, the last being c3, while channelNum stays 5.
  // The count is text here, though the fixture's default sends a number.
  server_.answer("778", Answer::entity(Json{{"channelList", channels}, {"channelCount", "5"}}));
  auto page = open(kOther);
  waitFor("778");
  ASSERT_TRUE(test::pumpMainUntil([&] { return page->myChannelList().size() == 3; }));
  EXPECT_EQ(page->myChannelList()[2]["id"], "c3");
  EXPECT_EQ(page->channelNum(), 5);
  EXPECT_EQ(server_.requests("778").front().param("userId"), kOther);
  EXPECT_EQ(page->m_myTableView()->numberOfRows(5), 3);
}

TEST_F(UserPageLoadingTest, AChannelOfAnUnknownKindAlertsAndPushesNothing) {
  auto page = open(kOther);
  page->actionChannelItem(Json{{"id", "c9"}, {"type", "77"}});
  ui::AlertView* alert = ui::AlertView::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "您的版本太旧啦");
  EXPECT_EQ(alert->message(), "这是一个新的频道种类, 只有更新版本才能为您展示哦.");
  EXPECT_EQ(top(), page.get());
}

TEST_F(UserPageLoadingTest, TheTitleIsTheRemarkElseTheNickname) {
  struct Case {
    const char* alias;
    const char* title;
  };
  // An alias of one blank counts as none, just like the empty one, so both give 王大锤.
  for (const Case c : {Case{"老王", "老王"}, Case{"", "王大锤"}, Case{" ", "王大锤"}}) {
    SCOPED_TRACE(c.alias);
    archive(kOther, info(kOther, "王大锤", Json{{"alias", c.alias}}));
    auto page = open(kOther);
    EXPECT_EQ(page->baseTitleLabel->text(), c.title);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(UserPageLoadingTest, TheOwnPageHasNoBottomBarAndTheEditButton) {
  // kMe is also the stored MyUserId, which is what makes this the own page.
  archive(kMe, info(kMe, "我自己"));
  auto page = open(kMe);
  const double height = ui::Screen::main().bounds().height();
  EXPECT_TRUE(page->userInfoBottomView()->isHidden());
  EXPECT_TRUE(page->fenghaoView()->isHidden());
  // On the 568-point screen this is 568 - 65 = 503 points.
  EXPECT_EQ(page->m_myTableView()->frame().height(), height - 65);
  ASSERT_TRUE(page->myEditButton());
  EXPECT_EQ(page->myEditButton()->backgroundImageForState(ui::ControlState::Normal), ui::Image::named("bianji-a.png"));
  EXPECT_EQ(page->editButton(), nullptr);
}

TEST_F(UserPageLoadingTest, AnotherUsersPageHasTheMoreButtonAndShowsABan) {
  // State "1" brings up the ban notice; the own page's record in the case before has no state, and
  // the notice stays hidden.
  archive(kOther, info(kOther, "被封的人", Json{{"state", "1"}}));
  auto page = open(kOther);
  const double height = ui::Screen::main().bounds().height();
  EXPECT_FALSE(page->userInfoBottomView()->isHidden());
  EXPECT_EQ(page->m_myTableView()->frame().height(), height - 45 - page->startX);
  ASSERT_TRUE(page->editButton());
  EXPECT_EQ(page->editButton()->backgroundImageForState(ui::ControlState::Normal), ui::Image::named("dian"));
  EXPECT_FALSE(page->fenghaoView()->isHidden());

  page->fenghaoView()->whyButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  driver_.finishTransitions();
  auto* rules = dynamic_cast<RuleViewController*>(top());
  ASSERT_NE(rules, nullptr);
  EXPECT_EQ(rules->myUrl, "content.html?10");
}

TEST_F(UserPageLoadingTest, ARemarkChangesOnlyThePageOfItsUser) {
  archive(kOther, info(kOther, "原名"));
  auto page = open(kOther);
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("changeRemarkName", nullptr, Json{{"remarkName", "别人的备注"}, {"userId", "30003"}, {"nameKey", "B"}});
  EXPECT_EQ(page->baseTitleLabel->text(), "原名");
  // info sets no alias, so null here means that the post for 30003 wrote nothing into this user's
  // record.
  EXPECT_EQ(archived(kOther)["user"]["alias"], nullptr);

  // The blanks in " 20002 " do not spoil the match, and the remark reaches both the title and the
  // archive.
  center.post("changeRemarkName", nullptr, Json{{"remarkName", "小二"}, {"userId", " 20002 "}, {"nameKey", "X"}});
  EXPECT_EQ(page->baseTitleLabel->text(), "小二");
  EXPECT_EQ(archived(kOther)["user"]["alias"], "小二");
}

TEST_F(UserPageLoadingTest, AFriendStateForThisUserRelaysTheBottomBar) {
  archive(kOther, info(kOther, "路人"));
  // The record has an empty relation, so the follow button is there to begin with and "2" has
  // something to hide.
  auto page = open(kOther);
  EXPECT_FALSE(page->userInfoBottomView()->attentionBtn->isHidden());
  base::NotificationCenter::defaultCenter().post("friendState", nullptr,
                                                 Json{{"userid", "20002\n"}, {"shiptype", "2"}});
  EXPECT_EQ(page->hostInfo()->relation, "2");
  EXPECT_TRUE(page->userInfoBottomView()->attentionBtn->isHidden());
}

TEST_F(UserPageLoadingTest, TheArchiveBelongsToTheSignedInUser) {
  archive(kOther, info(kOther, "甲看到的"));
  // The copy above was saved while 10001 was signed in. Changing the stored id is enough for
  // getUserInfo to find nothing, because records are kept per account.
  base::UserDefaults::standard().setString("MyUserId", "10003");
  // Held, so that what shows before the answer is looked at however slowly the page opens.
  auto answer = std::make_shared<test::AnswerGate>();
  server_.answer("201", Answer::entity(info(kOther, "服务器的")).heldBy(answer));
  auto page = open(kOther, "OpenerController", false);
  EXPECT_NE(page->hostInfo()->nickName, "甲看到的") << "another account of the device sees nothing kept";
  EXPECT_TRUE(archived(kOther).is_null());
  // Let go before TearDown drains the loops, so the case does not end with its answer still held.
  answer->open();
}

}  // namespace

}  // namespace user_page_loading_test
