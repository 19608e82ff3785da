// Teams in the program launched on the stand-ins: a team's page loads on a machine without a
// route to the internet, and the captain's team bar: when the team's online time is over the
// stand-ins' tip raises its alert, and going online again takes the first tab back to its root.

#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "channels/ChannelListViewController.h"
#include "io/Reachability.h"
#include "app/GameCommon.h"
#include "serving/AccountBook.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "teams/create/ATeamTagsView.h"
#include "teams/BaseItemCell.h"
#include "chat/screen/KKChatController.h"
#include "teams/EditInfoViewController.h"
#include "teams/TeamMessageView.h"
#include "teams/TeamView.h"
#include "teams/create/ATeamChatCreateTeamViewTwo.h"
#include "teams/create/ATeamCreateTeamController.h"
#include "teams/create/ATeamSimpleTagView.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "widgets/MTextView.h"
#include "widgets/MsgNotifityView.h"
#include "store/DataStoreManager.h"

namespace teams_launched_test {

namespace {

using test::LaunchedApp;

// 夜雨's character of game 2.
constexpr const char* kNightRainCharacter = "c1002";
// A demo team of game 2 (老K's) that 晨风 is not in, made an hour before the stand-ins started.
constexpr const char* kDemoTeam = "凌晨开黑，五排缺两个";
// The demo team of game 2 made a minute before the stand-ins started.
constexpr const char* kNewDemoTeam = "黄金局求稳，晚上九点开";

// What the messages tab's badge shows: "" when none, else its number.
std::string messagesBadge(LaunchedApp& app) {
  const auto& view = app.tabBar().tab_dot().at(3);
  if (!LaunchedApp::isVisible(*view) || !view->isShowingBadge() || view->isDot()) return "";
  return view->countLabel()->text();
}

// The unread messages the conversation list counts, as stored.
std::string storedUnread() {
  const int64_t unread = GameCommon::getNoreadMsgCount(DataStoreManager::qAllThumbMessagesWithType("1"));
  return unread > 0 ? std::to_string(unread) : "";
}

class TeamsLaunchedTest : public ::testing::Test {
 protected:
  // The first tab shows the team list of game 2; pulled down, it loads its first page again.
  static void refreshTeamList(LaunchedApp& app) {
    ASSERT_TRUE(app.selectTab(0));
    auto* channels = app.frontmostAs<ChannelListViewController>();
    ASSERT_NE(channels, nullptr);
    ASSERT_FALSE(channels->teamView()->isHidden()) << "the first tab shows no team list";
    app.drag({187, 200}, {187, 460});
  }

  // Makes a team of game 2 through the first tab's 创建队伍.
  static void createTeam(LaunchedApp& app, const std::string& declaration) {
    ASSERT_TRUE(app.selectTab(0));
    auto* channels = app.frontmostAs<ChannelListViewController>();
    ASSERT_NE(channels, nullptr);
    ASSERT_TRUE(app.tap(*channels->createButton()));
    auto* page = app.frontmostAs<ATeamCreateTeamController>();
    ASSERT_NE(page, nullptr) << "创建队伍 did not open";
    auto& form = *page->createView();
    ASSERT_TRUE(app.waitUntil([&] { return !form.ateamModelTagsView()->tags().empty(); }))
        << "the form shows no team types";
    ASSERT_TRUE(app.tap(*form.ateamModelTagsView()->tags().front()));
    ASSERT_TRUE(app.tap(*form.msgTextView()->textView()));
    ASSERT_TRUE(app.type(declaration));
    ASSERT_TRUE(app.tap(*form.teamBtn()));
    // The new team of game 2 takes the user back to the first tab's root half a second later.
    app.wait(ATeamCreateTeamController::kAfterCreateSeconds);
    ASSERT_NE(app.frontmostAs<ChannelListViewController>(), nullptr) << "the form stayed";
  }

  // Opens the team's page from the team list.
  static ItemInfoViewController* openFromList(LaunchedApp& app, const std::string& declaration) {
    if (!LaunchedApp::showsText(declaration)) refreshTeamList(app);
    if (!app.waitUntil([&] { return LaunchedApp::showsText(declaration); })) {
      ADD_FAILURE() << "the team list does not show " << declaration;
      return nullptr;
    }
    if (!app.tapText(declaration)) return nullptr;
    return app.frontmostAs<ItemInfoViewController>();
  }

  // From the team list through the team's chat (where a row of the user's own team leads) to the
  // team's page, then its top bar's button and the confirmation's button of the same name.
  static void leaveFromItsPage(LaunchedApp& app, const std::string& declaration, const std::string& action) {
    if (!LaunchedApp::showsText(declaration)) refreshTeamList(app);
    ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(declaration); }))
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_TRUE(app.tapText(declaration));
    auto* room = app.frontmostAs<KKChatController>();
    ASSERT_NE(room, nullptr) << "the row of his own team opened no team chat";
    ASSERT_TRUE(app.tap(*room->profileButton));
    auto* page = app.frontmostAs<ItemInfoViewController>();
    ASSERT_NE(page, nullptr) << "the room's button opened no team page";
    ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->m_getOutBtn()); }));
    ASSERT_EQ(page->m_getOutBtn()->titleForState(ui::ControlState::Normal).value_or(""), action);
    ASSERT_TRUE(app.tap(*page->m_getOutBtn()));
    ASSERT_NE(LaunchedApp::alert(), nullptr) << "no confirmation";
    ASSERT_TRUE(app.tapText(action));
  }
};

// The game-2 list marks a team online (the green dot and "在线") for its first three minutes and
// gives an older team its age instead: the team's time and the program's clock are one clock.
TEST_F(TeamsLaunchedTest, OnlyATeamMadeInTheLastThreeMinutesShowsOnline) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(0));
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  const auto row = [&](const std::string& declaration) -> BaseItemCell* {
    for (const auto& cell : channels->teamView()->m_myTabelView()->visibleCells()) {
      auto* item = dynamic_cast<BaseItemCell*>(cell.get());
      if (item != nullptr && item->titleLabel()->text() == declaration) return item;
    }
    return nullptr;
  };
  ASSERT_TRUE(app.waitUntil([&] { return row(kDemoTeam) != nullptr && row(kNewDemoTeam) != nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  BaseItemCell* old = row(kDemoTeam);
  EXPECT_FALSE(LaunchedApp::isVisible(*old->dianImageV()));
  EXPECT_NE(old->zaixianLabel()->text(), "在线") << "an hour-old team shows online";
  EXPECT_FALSE(old->zaixianLabel()->text().empty());
  BaseItemCell* fresh = row(kNewDemoTeam);
  EXPECT_TRUE(LaunchedApp::isVisible(*fresh->dianImageV()));
  EXPECT_EQ(fresh->zaixianLabel()->text(), "在线");
}

// The rows' online marks and ages follow the clock: when the captain's own count-down ends, his
// team's row goes offline with the bar, and the other rows give their ages as of that moment;
// the tab shown again later gives them as of then.
TEST_F(TeamsLaunchedTest, TheRowsGoOfflineWithTheBarAndTellTheirAgeWhenShownAgain) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  constexpr const char* kMine = "三分钟后看看列表";
  createTeam(app, kMine);
  if (HasFatalFailure()) return;
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  const auto row = [&](const std::string& declaration) -> BaseItemCell* {
    for (const auto& cell : channels->teamView()->m_myTabelView()->visibleCells()) {
      auto* item = dynamic_cast<BaseItemCell*>(cell.get());
      if (item != nullptr && item->titleLabel()->text() == declaration) return item;
    }
    return nullptr;
  };
  if (row(kMine) == nullptr) refreshTeamList(app);
  ASSERT_TRUE(app.waitUntil([&] { return row(kMine) != nullptr && row(kNewDemoTeam) != nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_EQ(row(kMine)->zaixianLabel()->text(), "在线");

  app.wait(179);
  auto& bar = *channels->teamView()->teamMessageView();
  ASSERT_TRUE(app.waitUntil([&] { return bar.timeLabel()->text() == "在线剩余时间0秒"; }));
  // The bar reads 0 after 179 seconds, its first tick showing 179; the team's row is online for
  // 180.
  app.wait(1);
  ASSERT_NE(row(kMine), nullptr);
  EXPECT_EQ(row(kMine)->zaixianLabel()->text(), "3分钟前") << "the own team stays online on the list";
  EXPECT_FALSE(LaunchedApp::isVisible(*row(kMine)->dianImageV()));
  ASSERT_NE(row(kNewDemoTeam), nullptr);
  EXPECT_NE(row(kNewDemoTeam)->zaixianLabel()->text(), "在线");
  // The stand-ins' one tip of the time's end comes over the chat connection: its alert is let go
  // before another tab is chosen, wherever in these steps it arrived.
  ASSERT_TRUE(app.waitUntil([] {
    return LaunchedApp::alert() != nullptr && LaunchedApp::alert()->title() == "队伍已下线";
  })) << "no offline tip came when the online time was over";
  ASSERT_TRUE(app.tapText("取消"));

  ASSERT_TRUE(app.selectTab(3));
  app.wait(10 * 60);
  ASSERT_EQ(LaunchedApp::alert(), nullptr) << "a second offline tip came";
  ASSERT_TRUE(app.selectTab(0));
  ASSERT_NE(row(kMine), nullptr);
  EXPECT_EQ(row(kMine)->zaixianLabel()->text(), "13分钟前") << "the row's age is the one it was drawn with";
}

// On a machine without a route to the internet (offline, or a network namespace of its own) the
// program still reaches the stand-ins on this machine: a team's page loads like every other
// screen instead of staying blank behind a network-failure toast.
TEST_F(TeamsLaunchedTest, WithoutARouteToTheInternetATeamsPageLoadsFromServersOnThisMachine) {
  struct NoDefaultRoute {
    NoDefaultRoute() {
      io::Reachability::setRouteTablesForTesting(std::pair{
          std::string("Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"),
          std::string()});
    }
    ~NoDefaultRoute() { io::Reachability::setRouteTablesForTesting(std::nullopt); }
  } offline;
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openFromList(app, kDemoTeam);
  ASSERT_NE(page, nullptr);
  EXPECT_FALSE(LaunchedApp::showsText("网络异常，请检查网络"));
  EXPECT_TRUE(LaunchedApp::showsText("加入队伍")) << "the page offers no way to join";
  EXPECT_FALSE(page->memberList().empty()) << "the page lists no members";
}

// The captain's team is online for three minutes: then his count-down ends and the stand-ins'
// tip raises the offline alert; going online from the bar on the page of another team, pushed on
// the first tab, takes that tab back to its root, and the next tip lets him go online from the
// alert itself.
TEST_F(TeamsLaunchedTest, TheOfflineTipComesWhenTheTimeIsOverAndGoingOnlinePopsTheFirstTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  createTeam(app, "三分钟后下线");
  if (HasFatalFailure()) return;
  // The page of another team carries the bar of his own.
  auto* page = openFromList(app, kDemoTeam);
  ASSERT_NE(page, nullptr);
  auto& bar = *page->teamMessageView();
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(bar); })) << "the page shows no team bar";

  const auto offlineAlert = [&] {
    return app.waitUntil([] {
      return LaunchedApp::alert() != nullptr && LaunchedApp::alert()->title() == "队伍已下线";
    });
  };
  app.wait(180);
  ASSERT_TRUE(offlineAlert()) << "no offline tip came when the online time was over";
  EXPECT_EQ(LaunchedApp::alert()->message(), "队伍在线倒计时已经结束请点击上线，否则组队信息的在线标志将取消");
  ASSERT_TRUE(app.tapText("取消"));
  EXPECT_EQ(bar.timeLabel()->text(), "在线剩余时间0秒");

  ASSERT_TRUE(app.tap(*bar.shangxianButton()));
  EXPECT_EQ(app.tabBar().selectedIndex(), 0);
  auto* stack = dynamic_cast<ui::NavigationController*>(app.tabBar().getCurrentController());
  ASSERT_NE(stack, nullptr);
  EXPECT_EQ(stack->viewControllers().size(), 1u) << "going online left the first tab's pages pushed";
  ASSERT_NE(app.frontmostAs<ChannelListViewController>(), nullptr);

  // Online again for three minutes; the next tip's alert puts the team online itself.
  app.wait(180);
  ASSERT_TRUE(offlineAlert()) << "no tip after going online again";
  ASSERT_TRUE(app.tapText("上线"));
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
  EXPECT_EQ(app.tabBar().selectedIndex(), 0);
  EXPECT_NE(app.frontmostAs<ChannelListViewController>(), nullptr);
}

// The captain's bar names the member a member change is about: when 夜雨 joins, the bar reads
// "夜雨:夜雨加入了队伍", although the user cache has not met 夜雨 yet (the change itself carries
// his name), and again when the bar is drawn anew from the stored line, whose sender is the
// server.
TEST_F(TeamsLaunchedTest, TheTeamBarNamesTheMemberWhoJoined) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  createTeam(app, "缺一个打野");
  if (HasFatalFailure()) return;
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  auto& bar = *channels->teamView()->teamMessageView();
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(bar); })) << "the first tab shows no team bar";
  EXPECT_EQ(bar.nameLabel()->text(), "已创建:缺一个打野");

  const std::string room = GameCommon::fieldText(GameCommon::getDefaultsInfo("newTeamInfo"), "roomId");
  ASSERT_FALSE(room.empty());
  const auto joined =
      app.other().call("267", {{"gameid", "2"}, {"roomId", room}, {"characterId", kNightRainCharacter}});
  ASSERT_TRUE(joined.ok) << joined.error.dump();
  ASSERT_TRUE(app.waitUntil([&] { return bar.nameLabel()->text().find("加入了队伍") != std::string::npos; }))
      << "the bar did not show the member change: " << bar.nameLabel()->text();
  EXPECT_EQ(bar.nameLabel()->text(), "夜雨:夜雨加入了队伍");

  // Drawn again from the store when the tab shows again.
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.selectTab(0));
  ASSERT_TRUE(LaunchedApp::isVisible(bar));
  EXPECT_EQ(bar.nameLabel()->text(), "夜雨:夜雨加入了队伍");
}

// A line of the team chat of game 2 keeps out of the messages tab: it adds no row and no unread
// count there, and the tab's badge, kept by its counter while the tab was never opened, does not
// count it either; the team bar shows it.
TEST_F(TeamsLaunchedTest, ATeamChatLineIsNotCountedOnTheMessagesTab) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  createTeam(app, "晚上来两个会玩的");
  if (HasFatalFailure()) return;
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  auto& bar = *channels->teamView()->teamMessageView();
  const base::Json team = GameCommon::getDefaultsInfo("newTeamInfo");
  const std::string room = GameCommon::fieldText(team, "roomId");
  const std::string group = GameCommon::fieldText(team, "groupId");
  ASSERT_FALSE(room.empty());
  ASSERT_FALSE(group.empty());
  const auto joined =
      app.other().call("267", {{"gameid", "2"}, {"roomId", room}, {"characterId", kNightRainCharacter}});
  ASSERT_TRUE(joined.ok) << joined.error.dump();
  ASSERT_TRUE(app.waitUntil([&] { return bar.nameLabel()->text() == "夜雨:夜雨加入了队伍"; }))
      << bar.nameLabel()->text();
  app.wait(1);
  const std::string before = messagesBadge(app);
  ASSERT_EQ(before, storedUnread()) << "the badge was off before the team chat line";

  ASSERT_FALSE(app.other()
                   .sendCard(test::OtherUser::group(group), "我到了",
                             {{"gameid", "2"}, {"roomId", room}, {"team", "teamchat"}})
                   .empty());
  ASSERT_TRUE(app.waitUntil([&] { return bar.nameLabel()->text() == "夜雨:我到了"; })) << bar.nameLabel()->text();
  app.wait(1);
  EXPECT_EQ(messagesBadge(app), before) << "the team chat line was counted on the messages tab";
  EXPECT_EQ(storedUnread(), before);
}

// The captain rewrites his team's description on 队伍信息设置 (from the team bar, the team chat
// and its team page): the page closes, the team page shows the new description, and "修改成功"
// stays on the screen it closed to, not only while the closing slides.
TEST_F(TeamsLaunchedTest, ASavedDescriptionIsConfirmedOnThePageBeneath) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  createTeam(app, "周五晚上");
  if (HasFatalFailure()) return;
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  auto& bar = *channels->teamView()->teamMessageView();
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(bar); })) << "the first tab shows no team bar";
  ASSERT_TRUE(app.tap(*bar.inButton()));
  auto* room = app.frontmostAs<KKChatController>();
  ASSERT_NE(room, nullptr) << "the bar opened no team chat";
  ASSERT_TRUE(app.tap(*room->profileButton));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the room's button opened no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("设置"); }));
  ASSERT_TRUE(app.tapText("设置"));
  auto* settings = app.frontmostAs<EditInfoViewController>();
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(app.tap(*settings->firstTextView()));
  ASSERT_TRUE(app.type("九点开"));
  ASSERT_TRUE(app.tap(*settings->saveButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmost() == page; })) << "the settings did not close";
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("周五晚上九点开"); }))
      << "the team page shows the old description";
  EXPECT_TRUE(LaunchedApp::showsText("修改成功")) << "the save is confirmed nowhere";
}

// A member's team list drops a team as soon as his program is told the captain dissolved it,
// without waiting for the next pull: 夜雨 is in 老K's team of game 2, 老K dissolves it.
TEST_F(TeamsLaunchedTest, AMembersListDropsATeamWhenItsDissolutionArrives) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(0));
  auto* channels = app.frontmostAs<ChannelListViewController>();
  ASSERT_NE(channels, nullptr);
  auto& list = *channels->teamView();
  const auto rowOf = [&](const std::string& declaration) -> base::Json {
    for (const auto& row : list.dataArray())
      if (GameCommon::fieldText(row, "description") == declaration) return row;
    return nullptr;
  };
  ASSERT_TRUE(app.waitUntil([&] { return !rowOf(kNewDemoTeam).is_null(); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const base::Json team = rowOf(kNewDemoTeam);
  ASSERT_EQ(GameCommon::fieldText(team, "teamUsershipType"), "1") << "夜雨 is no member of the demo team";

  const auto dissolved = test::callAppServer(
      app.servers().app().baseUrl(), "270",
      {{"roomId", GameCommon::fieldText(team, "roomId")}, {"gameid", "2"}},
      app.servers().accounts().issueToken(GameCommon::fieldText(team["createTeamUser"], "userid")));
  ASSERT_TRUE(dissolved.ok) << dissolved.error.dump();
  EXPECT_TRUE(app.waitUntil([&] { return rowOf(kNewDemoTeam).is_null() && !LaunchedApp::showsText(kNewDemoTeam); }))
      << "the dissolved team stays in the list: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(list.m_myTabelView()->numberOfRows(0), static_cast<int64_t>(list.dataArray().size()));
}


// A member removed by his captain is no longer shown the team as his: its row loses his badge and
// leads to the team's page, where he may apply again, not into a chat he is no longer in. 夜雨 is
// in 老K's team of game 2; 老K removes him, once before 夜雨 ever opened its chat and once after
// (when the team is his current one and the removal is told only to his team bar).
void removedByHisCaptain(bool openedTheChatBefore) {
  {
    LaunchedApp::Options options;
    options.user = test::demoUserB();
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(app.selectTab(0));
    auto* channels = app.frontmostAs<ChannelListViewController>();
    ASSERT_NE(channels, nullptr);
    auto& list = *channels->teamView();
    const auto rowOf = [&](const std::string& declaration) -> base::Json {
      for (const auto& row : list.dataArray())
        if (GameCommon::fieldText(row, "description") == declaration) return row;
      return nullptr;
    };
    ASSERT_TRUE(app.waitUntil([&] { return !rowOf(kNewDemoTeam).is_null(); }))
        << ::testing::PrintToString(LaunchedApp::visibleTexts());
    const base::Json team = rowOf(kNewDemoTeam);
    ASSERT_EQ(GameCommon::fieldText(team, "teamUsershipType"), "1") << "夜雨 is no member of the demo team";
    if (openedTheChatBefore) {
      ASSERT_TRUE(app.tapText(kNewDemoTeam));
      ASSERT_NE(app.frontmostAs<KKChatController>(), nullptr) << "his team's row opened no team chat";
      ASSERT_TRUE(app.pressEscape());
      ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<ChannelListViewController>() != nullptr; }));
    }

    const std::string captainToken =
        app.servers().accounts().issueToken(GameCommon::fieldText(team["createTeamUser"], "userid"));
    const auto info = test::callAppServer(app.servers().app().baseUrl(), "266",
                                          {{"roomId", GameCommon::fieldText(team, "roomId")}, {"gameid", "2"}},
                                          captainToken);
    ASSERT_TRUE(info.ok) << info.error.dump();
    std::string memberId;
    for (const auto& member : info.entity["memberList"])
      if (GameCommon::fieldText(member, "userid") == test::demoUserB().userId)
        memberId = GameCommon::fieldText(member, "memberId");
    ASSERT_FALSE(memberId.empty()) << info.entity.dump();
    const auto removed = test::callAppServer(
        app.servers().app().baseUrl(), "268",
        {{"roomId", GameCommon::fieldText(team, "roomId")}, {"gameid", "2"}, {"memberId", memberId}}, captainToken);
    ASSERT_TRUE(removed.ok) << removed.error.dump();

    EXPECT_TRUE(app.waitUntil([&] {
      const base::Json row = rowOf(kNewDemoTeam);
      return row.is_null() || GameCommon::fieldText(row, "teamUsershipType") != "1";
    })) << "the list still holds the team as his";
    const base::Json row = rowOf(kNewDemoTeam);
    if (!row.is_null()) {
      EXPECT_NE(GameCommon::fieldText(row, "myRank"), "2") << "the row keeps his member badge";
    }
    if (LaunchedApp::showsText(kNewDemoTeam)) {
      ASSERT_TRUE(app.tapText(kNewDemoTeam));
      EXPECT_EQ(app.frontmostAs<KKChatController>(), nullptr) << "the row leads into the team's chat";
      EXPECT_NE(app.frontmostAs<ItemInfoViewController>(), nullptr) << "the row opens no team page";
    }
  }
}

TEST_F(TeamsLaunchedTest, AMemberRemovedBeforeHeOpenedTheTeamsChatIsNoLongerLedIntoIt) {
  removedByHisCaptain(false);
}

TEST_F(TeamsLaunchedTest, AMemberRemovedAfterHeOpenedTheTeamsChatIsNoLongerLedIntoIt) {
  removedByHisCaptain(true);
}

// Leaving a team from its page goes back to the first tab's root, and the outcome shows there, in
// the middle of the screen, not with the page that slid away: a member who quits reads "已退出";
// a captain who dissolves reads "已解散", and no alert then tells him of the team he just
// dissolved as if it had gone under him.
TEST_F(TeamsLaunchedTest, AMemberWhoQuitsFromTheTeamsPageIsToldOnTheListHeReturnsTo) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(0));
  leaveFromItsPage(app, kNewDemoTeam, "退出");
  if (HasFatalFailure()) return;
  ASSERT_NE(app.frontmostAs<ChannelListViewController>(), nullptr) << "the page stayed";
  EXPECT_TRUE(LaunchedApp::showsText("已退出")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
}

TEST_F(TeamsLaunchedTest, ACaptainWhoDissolvesFromTheTeamsPageIsToldOnceOnTheListHeReturnsTo) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  createTeam(app, "解散前最后一局");
  if (HasFatalFailure()) return;
  leaveFromItsPage(app, "解散前最后一局", "解散");
  if (HasFatalFailure()) return;
  ASSERT_NE(app.frontmostAs<ChannelListViewController>(), nullptr) << "the page stayed";
  EXPECT_TRUE(LaunchedApp::showsText("已解散")) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(LaunchedApp::alert(), nullptr) << "an alert says: " << LaunchedApp::alert()->message();
  EXPECT_FALSE(app.waitUntil([] { return LaunchedApp::showsText("解散前最后一局"); }, std::chrono::milliseconds(500)))
      << "the dissolved team is still listed";
}

}  // namespace

}  // namespace teams_launched_test
