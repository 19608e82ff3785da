// The team information page against the fake application server: loading the team with the
// top bar and the join bar by role, the head's height, the actions on the shown team and on the
// user's own team with their alerts, and the server errors that leave the page.

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "ItemInfoFixture.h"
#include "base/Queue.h"
#include "render/Snapshot.h"
#include "teams/TeamInfoHeadView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"

namespace teams_fixture::item_info_view_controller_test {

namespace {

// The user's own team as the team bar keeps it.
Json ownTeam(const std::string& role, const std::string& memberId = "m7") {
  // These ids differ from those of the team the pages open (r1, g1, m1), so a request or
  // announcement that carries r5, g5 or m7 can only have come from the user's own team.
  Json own{{"groupId", "g5"},        {"roomId", "r5"},      {"gameId", "2"},
           {"roomName", "上分小队"}, {"characterId", "c2"}, {"myMemberId", memberId}};
  // The stored team spells this key "teamUserShipType", while the exit announcement carries the
  // role as "teamUsershipType". The two spellings are not interchangeable.
  own["teamUserShipType"] = role;
  return own;
}

// Adds a second log to the base fixture. posts_ and postedNames() show which notifications went
// out and in what order, and objects_ keeps what the exit and join announcements carried.
class ItemInfoPageTest : public ItemInfoTest {
 protected:
  void SetUp() override {
    ItemInfoTest::SetUp();
    auto& center = base::NotificationCenter::defaultCenter();
    // The exit and join announcements travel as the object.
    for (const char* name : {"exitTeamChatRoom", "joinTeamChatRoom"}) {
      // The object travels as an untyped pointer, so whoever posts one of these two names must
      // pass a Json. Its value is copied inside the callback because the poster may own it only
      // for the length of the call. A post without an object is logged as a null Json.
      center.addObserver(this, name, nullptr, [this](const base::Notification& note) {
        objects_.push_back(Json{{"name", note.name},
                                {"object", note.object ? *static_cast<const Json*>(note.object) : Json()}});
      });
    }
    // "joinTeamChatRoom" is left out here. Tests that compare postedNames() with an exact list
    // depend on this selection, so another name added here can change what they see.
    record({"refreshTeamList_tq", "unkonwRoom", "exitTeamChatRoom"});
  }

  // One entry per announcement, in order of arrival. Tests that count entries or read the last one
  // clear the log after opening the page, where earlier announcements would confuse the result.
  std::vector<Json> objects_;
};

TEST_F(ItemInfoPageTest, TheRoleDecidesTheRightButtonAndTheJoinBar) {
  struct Case {
    const char* role;
    const char* requested;
    const char* title;  // "" for a hidden button
    const char* join;   // "" for no join bar
  };
  // The right button and the join bar never appear together, and role 3 gets neither. Only role 2
  // has the bar, and there the second column picks the text: "1" reads 再次申请, "0" reads 加入队伍.
  const Case cases[] = {{"-", "0", "解散", ""},    {"", "0", "解散", ""}, {"1", "0", "退出", ""},
                        {"4", "1", "撤回", ""},    {"3", "0", "", ""},    {"2", "1", "", "再次申请"},
                        {"2", "0", "", "加入队伍"}};
  const double H = ui::Screen::main().bounds().height();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("role ") + c.role);
    open(team(c.role, c.requested));
    // The server's log grows with each round of the loop, so only the last entry belongs to the
    // page just opened.
    const auto sent = server_.requests("266").back();
    EXPECT_EQ(sent.param("roomId"), "r1");
    EXPECT_EQ(sent.param("gameid"), "2");
    EXPECT_EQ(page_->m_getOutBtn()->isHidden(), std::string(c.title).empty());
    if (!std::string(c.title).empty()) {
      EXPECT_EQ(rightTitle(), c.title);
    }
    const bool joinBar = !std::string(c.join).empty();
    EXPECT_EQ(page_->bottomView()->isHidden(), !joinBar);
    if (joinBar) {
      EXPECT_EQ(page_->button()->titleForState(ui::ControlState::Normal), c.join);
      EXPECT_DOUBLE_EQ(page_->bottomView()->frame().origin.y, H - 50);
      // The table gives up exactly the 50 points the bar takes. With a screen height of 568 and a
      // startX of 64, for example, the bar starts at 518 and the table is 454 high.
      EXPECT_DOUBLE_EQ(page_->m_myTableView()->frame().size.height, H - page_->startX - 50);
    }
    EXPECT_FALSE(page_->hud->isShowing());
    EXPECT_EQ(page_->memberList().size(), 2u);
    // Each round goes back to the root and lets the transition end, so the next page is not pushed
    // on top of this one.
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ItemInfoPageTest, TheHeadIs144UpToA15PointDescriptionAndGrowsWithATallerOne) {
  struct Case {
    double description;
    double head;
  };
  // The height is 144 plus whatever the description needs beyond 15 points. 15 itself adds
  // nothing, 40 adds 25 and gives 169, and 51 adds 36 and gives 180.
  for (const Case& c : {Case{0, 144}, Case{15, 144}, Case{40, 169}, Case{51, 180}})
    EXPECT_DOUBLE_EQ(ItemInfoViewController::headHeightForDescription(c.description), c.head) << c.description;
}

TEST_F(ItemInfoPageTest, TheHeadGrowsWithItsDescriptionAndAbsentListsKeepWhatIsShown) {
  Json answer = team("0");
  // One application must be on show first. Otherwise the later check could not tell a kept list
  // from one that was emptied.
  answer["requestList"] = Json::array({application("30003")});
  answer["description"] = "";
  open(answer);
  EXPECT_DOUBLE_EQ(page_->teamInfoHeadView()->frame().size.height, 144) << "no taller than 15";
  EXPECT_EQ(page_->m_myTableView()->tableHeaderView(), page_->teamInfoHeadView());

  Json longer = team("0");
  longer.erase("requestList");
  // Three long words with spaces between them force the label to wrap, which takes the description
  // past the 15 points that fit without growth.
  longer["description"] = std::string(60, 'w') + " " + std::string(60, 'w') + " " + std::string(60, 'w');
  // The answer has to be queued before the post, because the notification is what makes the page
  // ask again. The count of 2 below includes the request made on opening.
  server_.answerOnce("266", Answer::entity(longer));
  base::NotificationCenter::defaultCenter().post("changMemberList");
  sent("266", 2);
  // The height is read from the view and not written as a number, since it depends on how the text
  // is measured. The assertion after it makes sure the case with growth is really reached.
  const double d = page_->teamInfoHeadView()->getDisFloat();
  ASSERT_GT(d, 15);
  EXPECT_DOUBLE_EQ(page_->teamInfoHeadView()->frame().size.height, 144 + d - 15);
  EXPECT_DOUBLE_EQ(page_->teamInfoHeadView()->frame().size.height, ItemInfoViewController::headHeightForDescription(d));
  EXPECT_DOUBLE_EQ(page_->teamInfoHeadView()->teamDescribeLabel()->frame().size.height, d);
  // A table can keep the old header height after the header's own frame has changed. Section 0
  // starting at the new height shows that the table laid its rows out again.
  EXPECT_DOUBLE_EQ(page_->m_myTableView()->rectForSection(0).origin.y, 144 + d - 15) << "the table took it";
  ASSERT_EQ(page_->requestList().size(), 1u) << "no list in the answer keeps the shown one";
  EXPECT_FALSE(page_->hud->isShowing()) << "a quiet reload";
}

TEST_F(ItemInfoPageTest, AnAnswerThatIsNoDictionaryOffersNothing) {
  // The entity is a plain string, so there is no role to read. This must not fall into the case of
  // an empty role, which the role table above gives the dissolve button.
  open(Json("队伍"));
  EXPECT_TRUE(page_->m_getOutBtn()->isHidden());
  EXPECT_TRUE(page_->bottomView()->isHidden());
  EXPECT_TRUE(page_->editButton()->isHidden());
  EXPECT_FALSE(page_->hud->isShowing());
}

TEST_F(ItemInfoPageTest, WithoutNetworkNothingIsSent) {
  // The status is set before the page exists, because pushing the page starts its load.
  app_.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  page_ = std::make_shared<ItemInfoViewController>();
  page_->setItemId("r1");
  page_->setGameid("2");
  navigation_->pushViewController(page_, false);
  driver_.finishTransitions();
  settle();
  EXPECT_TRUE(server_.requests("266").empty());
  EXPECT_EQ(toast(), ItemInfoViewController::kNoNetworkText);
  EXPECT_FALSE(page_->hud->isShowing());
}

TEST_F(ItemInfoPageTest, AFirstLoadWhileTheTeamIsFetchedTakesThatFetchsAnswer) {
  // The gate holds the answer back, so the page is pushed while the manager's own request for the
  // same game and room is still in flight.
  auto fetch = std::make_shared<test::AnswerGate>();
  server_.answerOnce("266", Answer::entity(team("1")).heldBy(fetch));
  bool fetched = false;
  TeamManager::singleton().GETInfoWithNet(
      "2", "r1", [&](const Json&) { fetched = true; }, nullptr);
  page_ = std::make_shared<ItemInfoViewController>();
  page_->setItemId("r1");
  page_->setGameid("2");
  navigation_->pushViewController(page_, false);
  driver_.finishTransitions();
  EXPECT_FALSE(page_->hud->isShowing()) << "no overlay that nothing would hide";
  fetch->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return page_->m_mainDict().contains("roomId"); }));
  EXPECT_TRUE(fetched);
  // A single request served both the manager's caller and the page. A second one would mean that
  // the page had started its own fetch instead of joining the running one.
  EXPECT_EQ(server_.requests("266").size(), 1u);
  EXPECT_EQ(rightTitle(), "退出");
  EXPECT_EQ(page_->memberList().size(), 2u);
}

TEST_F(ItemInfoPageTest, ConfirmationsByRoleAndCancelDoesNothing) {
  struct Case {
    const char* role;
    const char* message;
    const char* other;
  };
  const Case cases[] = {{"0", "您确定要解散队伍吗？", "解散"},
                        {"1", "您确定要退出该队伍吗？", "退出"},
                        {"4", "您确定要撤回申请吗？", "撤回"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.role);
    open(team(c.role));
    tapRightButton();
    auto* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), c.message);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), c.other);
    ASSERT_TRUE(driver_.pressAlertButton("取消"));
    settle();
    // All three codes are checked for each role, so a cancel that sends the request of another
    // role fails as well.
    for (const char* code : {"269", "270", "273"}) EXPECT_TRUE(server_.requests(code).empty()) << code;
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ItemInfoPageTest, ADissolveAnnouncesTheExitClearsTheTeamAndLeavesForTheRoot) {
  storeApplication("30003", "n1");
  // This proves that there is a stored message to lose. Without it, the count of 0 after the
  // dissolve would hold even if nothing had been cleared.
  ASSERT_EQ(DataStoreManager::getTeamNotifityMsgCount("0", "g1"), 1);
  open(team("0"));
  // Opening the page may post as well. Clearing here leaves only the dissolve's own notifications
  // for the exact list below.
  posts_.clear();
  server_.answer("270", Answer::entity(""));
  tapRightButton();
  ASSERT_TRUE(driver_.pressAlertButton("解散"));
  // The text is read before the answer is awaited, since the overlay is gone by the end of the
  // test.
  EXPECT_EQ(page_->hud->labelText(), "解散中...");
  sent("270", 1);
  const auto request = server_.requests("270").back();
  EXPECT_EQ(request.param("roomId"), "r1");
  EXPECT_EQ(request.param("gameid"), "2");
  EXPECT_EQ(postedNames(),
            (std::vector<std::string>{"refreshTeamList_tq", "refreshTeamList_tq", "exitTeamChatRoom"}));
  ASSERT_EQ(objects_.size(), 1u);
  EXPECT_EQ(objects_[0]["object"], (Json{{"groupId", "g1"},
                                         {"roomId", "r1"},
                                         {"gameId", "2"},
                                         {"roomName", "来打排位"},
                                         {"teamUsershipType", "0"},
                                         {"myMemberId", "m1"}}));
  EXPECT_EQ(DataStoreManager::getTeamNotifityMsgCount("0", "g1"), 0) << "the team's traces went";
  EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "back at the root";
  // page_ still owns the controller after it has left the navigation stack, so its views can be
  // examined here.
  ASSERT_NE(page_->showWindowView(), nullptr);
  // The index relies on the order in which the window view adds its subviews. If another kind of
  // view stands at 1, the cast gives null and the next line stops the test.
  auto* text = dynamic_cast<ui::Label*>(page_->showWindowView()->subviews().at(1).get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), "已解散");
  EXPECT_FALSE(page_->hud->isShowing());
}

TEST_F(ItemInfoPageTest, AQuitIsAnnouncedOnlyOnceTheServerLetsTheUserGo) {
  struct Case {
    const char* name;
    Answer answer;
    bool marked;
    const char* alert;
    const char* toast;
  };
  // A refusal by the server marks the team and shows the server's own words in an alert. A failed
  // request says nothing about the team, so it leaves no mark and shows only the network toast.
  const Case cases[] = {
      {"refused", Answer::entity("您已经不在该队伍中", "100"), true, "您已经不在该队伍中", ""},
      {"no answer", Answer::httpError(500), false, "", ItemInfoViewController::kNoNetworkText}};
  const std::string key = std::string("teamAvailable_r1_") + kMe;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The key is the same for each case, so a mark left by the refused case would make the next
    // one look marked too.
    base::UserDefaults::standard().removeObjectForKey(key);
    open(team("1"));
    posts_.clear();
    objects_.clear();
    server_.answerOnce("269", c.answer);
    const size_t before = server_.requests("269").size();
    tapRightButton();
    ASSERT_TRUE(driver_.pressAlertButton("退出"));
    sent("269", before + 1);
    EXPECT_EQ(server_.requests("269").back().param("memberId"), "m1");
    EXPECT_TRUE(objects_.empty()) << "no exit announced";
    EXPECT_EQ(base::UserDefaults::standard().objectForKey(key).has_value(), c.marked);
    if (c.marked) {
      // A refused quit stores 2, while a load that finds the team gone stores 1 under the same
      // key.
      EXPECT_EQ(base::UserDefaults::standard().integerForKey(key), 2);
    }
    EXPECT_EQ(alertMessage(), c.alert);
    EXPECT_EQ(toast(), c.toast);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u) << "the page stays";
    // Only the refused case leaves an alert up. It is closed without animation so that the next
    // round does not read its message.
    if (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }

  // The counterpart to the failures above: once the server accepts the quit, there is exactly one
  // announcement and the page returns to the root.
  open(team("1"));
  objects_.clear();
  server_.answerOnce("269", Answer::entity(""));
  const size_t before = server_.requests("269").size();
  tapRightButton();
  ASSERT_TRUE(driver_.pressAlertButton("退出"));
  sent("269", before + 1);
  ASSERT_EQ(objects_.size(), 1u);
  EXPECT_EQ(objects_[0]["object"]["teamUsershipType"], "1");
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

TEST_F(ItemInfoPageTest, AGoneOrUnknownTeamIsMarkedAnnouncedAndLeft) {
  // The bar shows the user's own team r5: only the stored mark of r1 changes.
  GameCommon::saveDefaultsInfo(ownTeam("1"), "newTeamInfo");
  server_.answerOnce("266", Answer::entity("房间不存在", "1000109"));
  page_ = std::make_shared<ItemInfoViewController>();
  page_->setItemId("r1");
  page_->setGameid("2");
  navigation_->pushViewController(page_, false);
  driver_.finishTransitions();
  sent("266", 1);
  EXPECT_EQ(base::UserDefaults::standard().integerForKey(std::string("teamAvailable_r1_") + kMe), 1);
  EXPECT_EQ(page_->teamMessageView()->available(), 0) << "the bar shows another team";
  ASSERT_EQ(postedNames(), std::vector<std::string>{"unkonwRoom"});
  // This notification carries its details in the user info, unlike the exit and join
  // announcements, which use the object.
  EXPECT_EQ(posts_[0]["userInfo"], (Json{{"gameId", "2"}, {"roomId", "r1"}}));
  ASSERT_NE(page_->popAlertView(), nullptr);
  // The tag decides what the confirm button does. With this one, confirming takes the user back to
  // the root.
  EXPECT_EQ(page_->popAlertView()->tag(), ItemInfoViewController::kTeamGoneTag);
  EXPECT_EQ(alertMessage(), "房间不存在");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
}

TEST_F(ItemInfoPageTest, OtherLoadErrorsShowAnAlertAToastOrNothing) {
  struct Case {
    const char* name;
    Answer answer;
    const char* alert;
    const char* toast;
  };
  const Case cases[] = {{"refused", Answer::entity("服务器忙", "100"), "服务器忙", ""},
                        {"not json", Answer::text("<html>"), "", ItemInfoViewController::kNoNetworkText},
                        {"expired", Answer::expiredSession(), "", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first load succeeds with an empty entity, so the error under test arrives on a reload of
    // a page already on the stack.
    open(Json());
    server_.answerOnce("266", c.answer);
    const size_t before = server_.requests("266").size();
    base::NotificationCenter::defaultCenter().post("changMemberList");
    sent("266", before + 1);
    EXPECT_EQ(alertMessage(), c.alert);
    EXPECT_EQ(toast(), c.toast);
    EXPECT_EQ(navigation_->viewControllers().size(), 2u);
    if (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    // Time passes between the rounds because the expired case expects no toast right after a case
    // that showed one.
    driver_.wait(2);
    navigation_->popViewController(false);
    driver_.finishTransitions();
  }
}

TEST_F(ItemInfoPageTest, TheBarsLeaveButtonActsOnTheUsersOwnTeam) {
  // A dissolve refused because the team is gone: the gone alert and the server's message.
  GameCommon::saveDefaultsInfo(ownTeam("0"), "newTeamInfo");
  open(team("3"));
  ASSERT_FALSE(page_->teamMessageView()->isHidden()) << "role 3 brings the bar in";
  server_.answerOnce("270", Answer::entity("队伍已解散了", "1000104"));
  page_->teamMessageView()->outButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(alertMessage(), "您确定要解散队伍吗？");
  ASSERT_TRUE(driver_.pressAlertButton("解散"));
  sent("270", 1);
  // The page shows r1, but the request must name r5: the bar's button acts on the stored team, not
  // on the one on screen.
  EXPECT_EQ(server_.requests("270").back().param("roomId"), "r5");
  EXPECT_EQ(alertMessage(), "我的亲娘，您的队伍解散咯");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->tag(), ItemInfoViewController::kNoticeTag);
  EXPECT_EQ(toast(), "队伍已解散了");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_FALSE(GameCommon::getDefaultsInfo("newTeamInfo").is_null()) << "tag 9999 does nothing";
  EXPECT_EQ(navigation_->viewControllers().size(), 2u);
}

// The user's own team is kept as its chat room was announced: its name under "roomName", which
// the exit announcement carries on, whichever screen's bar the user leaves it from.
TEST_F(ItemInfoPageTest, LeavingTheOwnTeamFromTheBarAnnouncesItUnderItsStoredName) {
  GameCommon::saveDefaultsInfo(ownTeam("1"), "newTeamInfo");
  open(team("3"));
  objects_.clear();
  server_.answerOnce("269", Answer::entity(""));
  page_->teamMessageView()->outButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(driver_.pressAlertButton("退出"));
  sent("269", 1);
  settle();
  // Only the last announcement is compared below, so this check makes sure there is one before
  // back() is called.
  ASSERT_FALSE(objects_.empty());
  EXPECT_EQ(objects_.back()["object"], (Json{{"groupId", "g5"},
                                             {"roomId", "r5"},
                                             {"gameId", "2"},
                                             {"roomName", "上分小队"},
                                             {"teamUsershipType", "1"},
                                             {"myMemberId", "m7"}}));
}

TEST_F(ItemInfoPageTest, AnOwnQuitWithoutMemberIdSendsNothingAndSaysSoHalfASecondLater) {
  GameCommon::saveDefaultsInfo(ownTeam("1", ""), "newTeamInfo");
  open(team("2"));
  page_->teamMessageView()->outButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // The moment is taken before the press, and the clock then moves to 0.45 seconds after it, less
  // any time the press used up. The next 0.1 reaches 0.55, so the toast has to appear between the
  // two.
  const double pressed = base::now();
  ASSERT_TRUE(driver_.pressAlertButton("退出"));
  test::clock().advance(pressed + 0.45 - base::now());
  base::drainAllLoops();
  EXPECT_EQ(toast(), "");
  test::clock().advance(0.1);
  base::drainAllLoops();
  EXPECT_EQ(toast(), "请求参数错误");
  // Pending work runs out before the request count is read, so a quit sent late would still be
  // caught.
  settle();
  EXPECT_TRUE(server_.requests("269").empty());
}

TEST_F(ItemInfoPageTest, TheGoneNoticeOfTheBarForgetsTheUsersOwnTeam) {
  GameCommon::saveDefaultsInfo(ownTeam("1"), "newTeamInfo");
  auto& defaults = base::UserDefaults::standard();
  const std::string availableKey = std::string("teamAvailable_r5_") + kMe;
  const std::string readKey = std::string("readAllTeamMessage_g5_") + kMe;
  // The stored 1 marks the own team as gone. Both buttons of the bar then show the notice in place
  // of their usual action.
  defaults.setInteger(availableKey, 1);
  defaults.setBool(readKey, true);
  open(team("2"));
  ASSERT_EQ(page_->teamMessageView()->available(), 1);
  page_->teamMessageView()->inButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  EXPECT_EQ(alertMessage(), "我的亲娘，您的队伍解散咯");
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  EXPECT_FALSE(GameCommon::getDefaultsInfo("newTeamInfo").is_null()) << "the enter button only tells";

  page_->teamMessageView()->outButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // The message can be the same as for the enter button, but the tag differs: confirming this one
  // erases the stored team, its availability mark and its read flag.
  ASSERT_EQ(ui::UiTestDriver::visibleAlert()->tag(), ItemInfoViewController::kForgetOwnTag);
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.wait(0.5);
  EXPECT_TRUE(GameCommon::getDefaultsInfo("newTeamInfo").is_null());
  EXPECT_FALSE(defaults.objectForKey(availableKey).has_value());
  EXPECT_FALSE(defaults.objectForKey(readKey).has_value());
  EXPECT_EQ(page_->teamMessageView()->available(), 0);
  EXPECT_TRUE(page_->teamMessageView()->isHidden());
}

TEST_F(ItemInfoPageTest, ChatRoomAnnouncementsOfLeagueTeamsMoveTheBarAndReloadTheShownTeam) {
  open(team("2"));
  Json other = ownTeam("1");
  // Only the game differs from the announcement that follows, so the game alone accounts for one
  // being stored and the other ignored.
  other["gameId"] = "1";
  base::NotificationCenter::defaultCenter().post("joinTeamChatRoom", &other);
  EXPECT_TRUE(GameCommon::getDefaultsInfo("newTeamInfo").is_null()) << "game 1 stores nothing";

  const Json own = ownTeam("1");
  base::NotificationCenter::defaultCenter().post("joinTeamChatRoom", &own);
  // Nothing is pumped between the post and this check, so the page must have stored the team by
  // the time post() returns.
  EXPECT_EQ(GameCommon::getDefaultsInfo("newTeamInfo"), own);
  EXPECT_EQ(page_->teamMessageView()->teamInfo(), own);

  // The exit of another team clears the bar without a reload; of the shown team it reloads.
  const Json otherExit{{"gameId", "2"}, {"groupId", "g5"}, {"roomId", "r5"}};
  base::NotificationCenter::defaultCenter().post("exitTeamChatRoom", &otherExit);
  // Waiting first gives an unwanted reload the chance to show up. The single request counted below
  // is the one from opening the page.
  settle();
  EXPECT_TRUE(GameCommon::getDefaultsInfo("newTeamInfo").is_null());
  EXPECT_EQ(server_.requests("266").size(), 1u);
  server_.answerOnce("266", Answer::entity(team("2")));
  const Json shownExit{{"gameId", "2"}, {"groupId", "g1"}, {"roomId", "r1"}};
  base::NotificationCenter::defaultCenter().post("exitTeamChatRoom", &shownExit);
  sent("266", 2);
  EXPECT_FALSE(page_->hud->isShowing());
}

TEST_F(ItemInfoPageTest, APictureOfThePageWithItsRowsAndJoinBar) {
  TempData::sharedInstance().setCharacterInfo(
      base::makeJsonRef(Json{{"id", "c2"}, {"gameid", "2"}, {"name", "晨风追光"}, {"simpleRealm", "华东"}}));
  Json answer = team("2", "0");
  // A description long enough to wrap, one application and one claimed place put the taller head
  // and the rows of both lists into the picture.
  answer["description"] = "周末排位来人，上分为主，会玩辅助优先，晚上九点准时开黑，不坑不喷";
  answer["requestList"] = Json::array({application("30003")});
  Json place = member("40004", "p9", "1");
  answer["claimedList"] = Json::array({place});
  open(answer);
  // Layout is brought up to date before the layer is drawn, since the picture is taken straight
  // from the layer.
  window_->layoutIfNeeded();
  // The variable chooses where the picture is kept. Without it, the file goes to a snapshots
  // folder under the temporary home.
  const char* folder = std::getenv("ZORVI_SNAPSHOT_DIR");
  const std::filesystem::path path =
      (folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots") / "team-information.png";
  std::filesystem::create_directories(path.parent_path());
  ASSERT_TRUE(render::writePng(*window_->layer(), path));
  // The picture is not compared with a stored one. The size only shows that more than a trivial
  // file was written, so changes in appearance have to be judged by eye.
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
}

}  // namespace

}  // namespace teams_fixture::item_info_view_controller_test
