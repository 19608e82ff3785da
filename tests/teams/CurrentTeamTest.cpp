// The user's current team in the team list and its bar, against the fake application server:
// storing the team from "joinTeamChatRoom", the bar's looks, the creator's countdown and going
// online, quitting and dissolving with their alerts, and the offline tip.

#include "TeamScreenFixture.h"
#include "app/Custom_tabbar.h"
#include "app/Teamlimit.h"
#include "app/ChatRoomTimer.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace teams_fixture::current_team_test {

namespace {

// Builds the current-team record as the app keeps it under "newTeamInfo". The role decides the
// looks: in these tests "1" gives a member's bar with "退出", "0" a creator's with "解散". The record
// spells "gameId", while the requests checked below carry the same value as "gameid".
Json currentTeam(const std::string& role, const std::string& memberId = "m7") {
  return Json{{"groupId", "g5"},       {"roomId", "r5"},        {"gameId", "2"},
              {"roomName", "上分小队"}, {"characterId", "c2"},   {"teamUserShipType", role},
              {"myMemberId", memberId}};
}

// Works on the bar through the list that showList makes, so every test calls showList before it
// uses bar(). A test brings in a team by posting it, by saving it under "newTeamInfo" and letting
// the list appear, or by setting it on the bar directly.
class CurrentTeamTest : public TeamScreenTest {
 protected:
  void SetUp() override {
    TeamScreenTest::SetUp();
    // Teamlimit is a singleton, so its flag outlives a test. It is cleared here so that an offline
    // tip in one test does not depend on what another test left.
    Teamlimit::sharedTeamlimit().setIsShow(false);
    server_.answer("264", Answer::entity(Json::array()));
  }

  // The team travels as a pointer in the notification's object, so it only has to live as long as
  // the post itself. A temporary passed by the caller is enough, because storing is checked right
  // after the post returns.
  void join(const Json& team) {
    base::NotificationCenter::defaultCenter().post("joinTeamChatRoom", &team);
  }
  TeamMessageView& bar() { return *list_->teamMessageView(); }
  // Gives an empty string when the list has made no toast label yet, so callers can compare
  // without a null check.
  std::string toast() const {
    const auto& label = list_->showLabel();
    return label ? label->text() : "";
  }
  // Availability is kept per room and user, here "teamAvailable_" + "r5" + "_" + kMe. The read
  // flag below goes by the group id instead, so the two keys need different ids of the same team.
  static std::string availableKey() { return std::string("teamAvailable_r5_") + kMe; }
  static std::string readKey() { return std::string("readAllTeamMessage_g5_") + kMe; }
  // The same button quits for a member and dissolves for a creator. The tap only raises an alert;
  // the request goes out when the alert's button is pressed.
  void tapOut() { bar().outButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside); }
};

TEST_F(CurrentTeamTest, AJoinedLeagueTeamIsStoredAndShownAtTheNextAppearance) {
  showList(character("2"), Json::array());
  join(Json{{"groupId", "g1"}, {"roomId", "r1"}, {"gameId", "1"}});
  // A team of game 1 leaves nothing under "newTeamInfo", so the check for the stored team below
  // cannot pass on a leftover of this post.
  EXPECT_TRUE(GameCommon::getDefaultsInfo("newTeamInfo").is_null()) << "game 1 keeps no team";

  join(currentTeam("1"));
  EXPECT_EQ(GameCommon::getDefaultsInfo("newTeamInfo"), currentTeam("1"));
  EXPECT_TRUE(bar().isHidden()) << "shown only at the next appearance";
  list_->viewWillApear();
  EXPECT_FALSE(bar().isHidden());
  EXPECT_EQ(bar().teamInfo(), currentTeam("1"));
  EXPECT_EQ(bar().nameLabel()->text(), "已加入:上分小队");
  EXPECT_EQ(bar().outButton()->titleForState(ui::ControlState::Normal), "退出");
  driver_.wait(0.3);
  // The left margin is 16 on a screen 375 wide and scales with the width: a screen of 414 would
  // give 414 * 16 / 375 = 17.664. It is read 0.3 s after the appearance, while visibility and
  // texts must hold at once.
  EXPECT_DOUBLE_EQ(bar().frame().origin.x, ui::Screen::main().bounds().width() * 16 / 375);
}

TEST_F(CurrentTeamTest, WithoutAStoredCountdownAMemberShowsBlanksAndACreatorTheGoOnlineButton) {
  showList(character("2"), Json::array());
  struct Case {
    const char* role;
    const char* time;
    bool button;
  };
  // Only "1" makes a member; an empty role is shown like the creator's "0". The member's time is
  // two blanks, not an empty string.
  const Case cases[] = {{"1", "  ", false}, {"0", "在线剩余时间0秒", true}, {"", "在线剩余时间0秒", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    // Each round needs the countdown to be missing, so a time stored under this key by an earlier
    // round must not reach the next one.
    base::UserDefaults::standard().removeObjectForKey(std::string("chatRoom_time_") + kMe);
    GameCommon::saveDefaultsInfo(currentTeam(c.role), "newTeamInfo");
    list_->viewWillApear();
    EXPECT_EQ(bar().timeLabel()->text(), c.time);
    EXPECT_EQ(bar().shangxianButton()->isHidden(), !c.button);
    EXPECT_EQ(bar().outButton()->titleForState(ui::ControlState::Normal),
              std::string(c.role) == "1" ? "退出" : "解散");
  }
  // Nothing stored: the bar goes and the per-team keys of empty ids are removed.
  GameCommon::removeDefaultsInfo("newTeamInfo");
  // With no team stored the room id is empty, which leaves two underscores in a row in the key.
  // The value is planted so that its removal can be seen.
  base::UserDefaults::standard().setInteger(std::string("teamAvailable__") + kMe, 1);
  list_->viewWillApear();
  driver_.wait(0.3);
  EXPECT_TRUE(bar().isHidden());
  EXPECT_FALSE(base::UserDefaults::standard().hasKey(std::string("teamAvailable__") + kMe));
}

TEST_F(CurrentTeamTest, AQuitEndsTheTeamAndPostsTheListRefreshTwice) {
  showList(character("2"), Json::array());
  GameCommon::saveDefaultsInfo(currentTeam("1"), "newTeamInfo");
  list_->viewWillApear();
  auto& defaults = base::UserDefaults::standard();
  // Planted so that the check after the quit proves a removal and not merely a key that was never
  // there.
  defaults.setBool(readKey(), true);
  server_.answer("269", Answer::entity(""));
  // Recording has to start before the tap, since the order of the posts is part of what is
  // checked.
  record({"refreshTeamList_tq", "exitTeamChatRoom"});

  tapOut();
  auto* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "您确定要退出该队伍吗？");
  ASSERT_TRUE(driver_.pressAlertButton("退出"));
  ASSERT_TRUE(server_.waitForRequests("269", 1));
  settle();
  // A quit names the member as well as the room: "memberId" is the stored "myMemberId", here "m7".
  EXPECT_EQ(server_.requests("269")[0].envelope["params"],
            (Json{{"roomId", "r5"}, {"gameid", "2"}, {"memberId", "m7"}}));
  // The list is told to refresh twice, and the chat room's exit is posted after both.
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"refreshTeamList_tq", "refreshTeamList_tq",
                                                     "exitTeamChatRoom"}));
  EXPECT_EQ(posts_[2]["name"], "exitTeamChatRoom");
  EXPECT_TRUE(GameCommon::getDefaultsInfo("newTeamInfo").is_null());
  EXPECT_FALSE(defaults.hasKey(availableKey()));
  EXPECT_FALSE(defaults.hasKey(readKey()));
  driver_.wait(0.3);
  EXPECT_TRUE(bar().isHidden());
}

TEST_F(CurrentTeamTest, AFailedQuitMarksTheTeamGoneOnlyWhenTheServerAnswered) {
  showList(character("2"), Json::array());
  GameCommon::saveDefaultsInfo(currentTeam("1"), "newTeamInfo");
  list_->viewWillApear();
  auto& defaults = base::UserDefaults::standard();

  // No answer at all: the team stays as it was.
  server_.answerOnce("269", Answer::httpError(502));
  // The 502 carries no answer from the application server, so it says nothing about the
  // membership: available stays 0 and no key is written.
  tapOut();
  ASSERT_TRUE(driver_.pressAlertButton("退出"));
  ASSERT_TRUE(server_.waitForRequests("269", 1));
  settle();
  EXPECT_EQ(bar().available(), 0);
  EXPECT_FALSE(defaults.hasKey(availableKey()));

  // The server refused: the user is no longer in the team.
  server_.answerOnce("269", Answer::entity("您已经不在该队伍中", "100"));
  tapOut();
  ASSERT_TRUE(driver_.pressAlertButton("退出"));
  // The count is the total of "269" requests in this test, so the second quit waits for 2.
  ASSERT_TRUE(server_.waitForRequests("269", 2));
  settle();
  EXPECT_EQ(bar().available(), 2);
  // The mark is written to the defaults as well as kept in the bar, under the key of room r5.
  EXPECT_EQ(defaults.integerForKey(availableKey()), 2);

  // Once the mark is 2 the same tap no longer asks whether to quit. It tells that the user is out
  // of the team, and confirming clears the stored team and its mark.
  tapOut();
  auto* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "很抱歉，您已经不在队伍里");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_TRUE(GameCommon::getDefaultsInfo("newTeamInfo").is_null());
  EXPECT_FALSE(defaults.hasKey(availableKey()));
}

TEST_F(CurrentTeamTest, WithoutAMemberIdNothingIsSentAndTheErrorShowsAboutASecondLater) {
  showList(character("2"), Json::array());
  GameCommon::saveDefaultsInfo(currentTeam("1", ""), "newTeamInfo");
  list_->viewWillApear();
  tapOut();
  ASSERT_TRUE(driver_.pressAlertButton("退出"));  // waits out the alert's 0.2 s fade
  // The press has already taken 0.2 s, so 0.9 s have passed here and the error must not show yet.
  // The next 0.2 s bring it to 1.1 s, which sets the delay between those two.
  driver_.wait(0.7);
  EXPECT_NE(toast(), "请求参数错误");
  driver_.wait(0.2);
  EXPECT_EQ(toast(), "请求参数错误");
  // A request that was sent late gets its chance to arrive before the test states that none came.
  settle();
  EXPECT_TRUE(server_.requests("269").empty());
}

// Covers both outcomes of a dissolve: success, which also removes the group's line from the
// message list, and the answer for a team the server does not have any more.
TEST_F(CurrentTeamTest, ADissolveAlsoClearsTheTeamsLocalTraces) {
  showList(character("2"), Json::array());
  GameCommon::saveDefaultsInfo(currentTeam("0"), "newTeamInfo");
  list_->viewWillApear();
  DataStoreManager::storeMyGroupThumbMessageNow(
      Json{{"msg", "集合"}, {"sender", "you"}, {"receiver", "g5"}, {"time", "1781488799002"},
           {"msgType", "groupchat"}, {"messageuuid", "u1"}, {"status", "2"}, {"payload", "{}"},
           {"groupId", "g5"}});
  // The message is stored through the loops, so they are drained before the read. The assertion
  // after it makes sure there is something for the dissolve to remove.
  base::drainAllLoops();
  ASSERT_FALSE(DataStoreManager::qThumbMessagesWithGroupId("g5").is_null());
  server_.answer("270", Answer::entity(""));
  record({"refreshTeamList_tq", "exitTeamChatRoom"});

  tapOut();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "您确定要解散队伍吗？");
  ASSERT_TRUE(driver_.pressAlertButton("解散"));
  ASSERT_TRUE(server_.waitForRequests("270", 1));
  settle();
  // Unlike a quit, a dissolve sends no member id.
  EXPECT_EQ(server_.requests("270")[0].envelope["params"], (Json{{"roomId", "r5"}, {"gameid", "2"}}));
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"refreshTeamList_tq", "refreshTeamList_tq",
                                                     "exitTeamChatRoom"}));
  EXPECT_TRUE(DataStoreManager::qThumbMessagesWithGroupId("g5").is_null());
  EXPECT_TRUE(GameCommon::getDefaultsInfo("newTeamInfo").is_null());

  // A team the server no longer has: the gone alert and the error.
  GameCommon::saveDefaultsInfo(currentTeam("0"), "newTeamInfo");
  // The first dissolve removed the stored team, so it is saved and shown again before the second
  // try.
  list_->viewWillApear();
  // This code leads to the alert that the team is gone, where a plain refusal of a quit carries
  // "100".
  server_.answer("270", Answer::entity("队伍已解散", "1000104"));
  tapOut();
  ASSERT_TRUE(driver_.pressAlertButton("解散"));
  ASSERT_TRUE(server_.waitForRequests("270", 2));
  settle();
  auto* gone = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->message(), "我的亲娘，您的队伍解散咯");
}

// The read flag of the group chooses the text: the team's name when true, the newest stored line
// behind its sender's name when false. The role chooses the prefix, "已创建:" for "0" and "已加入:" for
// "1".
TEST_F(CurrentTeamTest, TheBarShowsTheTeamWhenReadAndTheNewestLineWhenNot) {
  showList(character("2"), Json::array());
  DataStoreManager::storeMyGroupThumbMessageNow(
      Json{{"msg", "集合"}, {"sender", "you"}, {"receiver", "g5"}, {"time", "1781488799002"},
           {"msgType", "groupchat"}, {"messageuuid", "u1"}, {"status", "2"}, {"payload", "{}"},
           {"groupId", "g5"}});
  base::drainAllLoops();
  auto& defaults = base::UserDefaults::standard();
  defaults.setBool(readKey(), true);
  bar().setTeamInfo(currentTeam("0"));
  EXPECT_EQ(bar().nameLabel()->text(), "已创建:上分小队");
  EXPECT_EQ(bar().backgroundColor(), ui::Color::rgb255(0, 185, 248, 0.87));

  defaults.setBool(readKey(), false);
  bar().setTeamInfo(currentTeam("1"));
  EXPECT_EQ(bar().backgroundColor(), ui::Color::rgb255(138, 227, 149, 0.87));
  // Only the end of the text is matched, because the part before the colon is the sender's name.
  EXPECT_NE(bar().nameLabel()->text().find(":集合"), std::string::npos);

  // A team line of the team's group, and lines that are not.
  const auto line = [](const std::string& group, const std::string& team, const std::string& game) {
    // The payload is a JSON text inside the message, not a nested object, so it is dumped here.
    return Json{{"groupid", group}, {"sender", "20002"}, {"msg", "冲"},
                {"payload", Json{{"team", team}, {"gameid", game}}.dump()}};
  };
  defaults.setBool(readKey(), true);
  bar().setTeamInfo(currentTeam("1"));
  auto& center = base::NotificationCenter::defaultCenter();
  // Each of the three lines misses in exactly one point: the group, the kind "teamchat", or the
  // game. Together they show that all three must match before the bar changes.
  for (const auto& other : {line("g9", "teamchat", "2"), line("g5", "other", "2"), line("g5", "teamchat", "1")}) {
    center.post("my_groupchatmsg", nullptr, other);
    EXPECT_EQ(bar().nameLabel()->text(), "已加入:上分小队");
  }
  center.post("my_groupchatmsg", nullptr, line("g5", "teamchat", "2"));
  EXPECT_EQ(bar().nameLabel()->text(), ":冲") << "an unknown sender has an empty nickname";
  // An accepted line also turns the read flag off, so the line stays in the bar when the team is
  // set again.
  EXPECT_FALSE(defaults.boolForKey(readKey()));

  // A removal of the user marks 2, a dissolved team 1.
  const auto change = [](const std::string& msgType, const std::string& type, const std::string& user) {
    return Json{{"msgType", msgType}, {"msg", "变动"},
                {"payload", Json{{"groupId", "g5"}, {"gameid", "2"}, {"type", type}, {"userid", user}}.dump()}};
  };
  center.post("newMessageReceived", nullptr, change("teamMemberChange", "teamKickType", "20002"));
  // The kick names another user, so the team remains available.
  EXPECT_EQ(bar().available(), 0);
  center.post("newMessageReceived", nullptr, change("teamMemberChange", "teamKickType", kMe));
  EXPECT_EQ(bar().available(), 2);
  EXPECT_EQ(defaults.integerForKey(availableKey()), 2);
  // The user id here is not the user's own, and the mark still changes: a dissolved team is gone
  // for everyone. The 1 replaces the 2 stored before.
  center.post("newMessageReceived", nullptr, change("disbandTeam", "", "20002"));
  EXPECT_EQ(bar().available(), 1);
  EXPECT_EQ(defaults.integerForKey(availableKey()), 1);
}

TEST_F(CurrentTeamTest, TheCreatorsCountdownEndsWithTheGoOnlineButtonAndGoingOnlineStartsItAgain) {
  showList(character("2"), Json::array());
  GameCommon::saveDefaultsInfo(currentTeam("0"), "newTeamInfo");
  bar().setTeamInfo(currentTeam("0"));
  bar().startTiming();
  // The first text seen is 179, one second into a countdown of 180. The text changes on the main
  // loop, so it is pumped for instead of read directly.
  ASSERT_TRUE(test::pumpMainUntil([&] { return bar().timeLabel()->text() == "在线剩余时间179秒"; }));
  // 178 steps of one second take the text from 179 to 1, the last value at which the button must
  // still be hidden.
  for (int i = 0; i < 178; ++i) driver_.wait(1);
  ASSERT_TRUE(test::pumpMainUntil([&] { return bar().timeLabel()->text() == "在线剩余时间1秒"; }));
  EXPECT_TRUE(bar().shangxianButton()->isHidden());
  driver_.wait(1);
  ASSERT_TRUE(test::pumpMainUntil([&] { return bar().timeLabel()->text() == "在线剩余时间0秒"; }));
  EXPECT_FALSE(bar().shangxianButton()->isHidden());

  record({"refreshTeamList_tq", "teamTopTipNotification"});
  server_.answerOnce("274", Answer::entity(""));
  bar().shangxianButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(server_.waitForRequests("274", 1));
  settle();
  // Going online uses the same request "274" with which the settings page saves a description;
  // here the description is sent empty.
  EXPECT_EQ(server_.requests("274")[0].envelope["params"],
            (Json{{"roomId", "r5"}, {"description", ""}, {"gameid", "2"}}));
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"refreshTeamList_tq", "teamTopTipNotification"}));
  EXPECT_TRUE(bar().shangxianButton()->isHidden());
  ASSERT_TRUE(test::pumpMainUntil([&] { return bar().timeLabel()->text() == "在线剩余时间179秒"; }));
  driver_.wait(0.5);
  EXPECT_EQ(bar().showLabel() ? bar().showLabel()->text() : "", "恭喜您，您的队伍已重新变为在线状态");

  server_.answerOnce("274", Answer::entity("失败", "100"));
  bar().shangxian("r5", "2");
  settle();
  driver_.wait(0.5);
  EXPECT_EQ(bar().showLabel() ? bar().showLabel()->text() : "", "上线失败");
  // Going online started the countdown again, so it is stopped here to keep it from running on
  // past the test.
  bar().endTiming();
}

// The list (and its bar) made while an alert was up: the alert's window was the key one then, and
// is gone when the creator goes online from the bar; "请稍等" still shows, over the list's window.
TEST_F(CurrentTeamTest, GoingOnlineShowsItsWaitOverTheBarsWindowThoughAnAlertWasUpWhenTheBarWasMade) {
  auto alert = std::make_shared<ui::AlertView>("提示", "队伍已下线", std::weak_ptr<ui::AlertViewDelegate>(),
                                               "取消", std::vector<std::string>{});
  alert->show();
  // The case is only tested if the alert's window really is the key one when the list is made.
  ASSERT_NE(ui::Window::keyWindow(), window_.get());
  showList(character("2"), Json::array());
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  // Drops the last reference held here and lets time pass, so that the alert's window is gone
  // before the creator goes online.
  alert.reset();
  driver_.wait(1);

  server_.answerOnce("274", Answer::entity(""));
  bar().shangxian("r5", "2");  // its answer is handled on a later turn of the main queue
  const auto& overlay = bar().hud();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->window(), window_.get()) << "the wait shows over no window the user sees";
  EXPECT_TRUE(overlay->isShowing());
  EXPECT_EQ(overlay->labelText(), "请稍等");
  ASSERT_TRUE(server_.waitForRequests("274", 1));
  settle();
  bar().endTiming();
}

TEST_F(CurrentTeamTest, TwoOfflineTipsRaiseOneAlert) {
  showList(character("2"), Json::array());
  GameCommon::saveDefaultsInfo(currentTeam("0"), "newTeamInfo");
  list_->viewWillApear();
  const Json tip{{"msgType", "teamTopTip"},
                 {"payload", Json{{"roomId", "r5"}, {"gameid", "2"}}.dump()}};
  // Differs from the tip only in its room, r6 instead of r5, so it shows that a tip for another
  // room is passed over.
  const Json otherRoom{{"msgType", "teamTopTip"},
                       {"payload", Json{{"roomId", "r6"}, {"gameid", "2"}}.dump()}};
  auto& center = base::NotificationCenter::defaultCenter();
  center.post("teamTopTipMessage", &otherRoom);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  center.post("teamTopTipMessage", &tip);
  center.post("teamTopTipMessage", &tip);
  auto* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "队伍已下线");
  ASSERT_TRUE(driver_.pressAlertButton("取消"));
  // Had the second tip raised its own alert, it would be visible after the first was cancelled.
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr) << "one alert for the two tips";
  // Closing the alert has to clear the flag, or the next tip below could not raise its alert.
  EXPECT_FALSE(Teamlimit::sharedTeamlimit().getIsShow());

  // From the alert the tip's game goes online.
  server_.answerOnce("274", Answer::entity(""));
  center.post("teamTopTipMessage", &tip);
  ASSERT_TRUE(driver_.pressAlertButton("上线"));
  ASSERT_TRUE(server_.waitForRequests("274", 1));
  settle();
  EXPECT_EQ(server_.requests("274")[0].envelope["params"]["gameid"], "2");
  bar().endTiming();
}

}  // namespace

}  // namespace teams_fixture::current_team_test
