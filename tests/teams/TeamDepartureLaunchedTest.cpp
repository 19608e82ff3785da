// A member's team ending, in the program launched on the stand-ins: one who leaves his team (from
// its page, or by the team bar of his current team) finds its conversation row gone from the
// messages tab, as it goes for a member the captain removes, instead of staying there and opening
// a chat of a team he is no longer in; one whose captain dissolves the team while its chat is open
// sees the chat's title count no members. 晨风 takes 夜雨 into his team of game 1 and writes in its
// room; a team of game 1 has its row on the messages tab, which opens the team's chat as the team
// list does.

#include "TeamOfGameTwo.h"

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "channels/ChannelListViewController.h"
#include "chat/screen/KKChatController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "teams/TeamMessageView.h"
#include "teams/TeamView.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/AlertView.h"

namespace team_departure_launched_test {

namespace {

using test::LaunchedApp;

// 晨风's team of game 1; 夜雨 has asked to join it.
constexpr const char* kTeam = "周末排位来人，上分为主";
// 晨风's line in its room, and a group of hers, whose row stays.
constexpr const char* kLine = "晨风:今晚九点，别迟到";
constexpr const char* kOtherRow = "周末开黑群";
// 夜雨 is a member of 青柠's team of game 2, which the first tab lists.
constexpr const char* kGameTwoTeam = "黄金局求稳，晚上九点开";
// Its captain, 青柠.
constexpr const char* kCaptain = "10004";

TEST(TeamDepartureLaunchedTest, TheTeamsRowGoesFromTheMessagesTabOfTheMemberWhoLeftIt) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const auto teams = app.other().call("264", {{"gameid", "1"}, {"firstResult", "0"}, {"maxSize", "20"}});
  ASSERT_TRUE(teams.ok) << teams.error.dump();
  base::Json team;
  for (const auto& row : teams.entity)
    if (GameCommon::fieldText(row, "description") == kTeam) team = row;
  ASSERT_TRUE(team.is_object()) << teams.entity.dump();
  const std::string roomId = GameCommon::fieldText(team, "roomId");
  const std::string groupId = GameCommon::fieldText(team, "groupId");
  ASSERT_TRUE(app.other().call("288", {{"gameid", "1"}, {"userid", app.user().userId}, {"roomId", roomId}}).ok);
  // What a member writes in a team's room carries the room's game and id.
  ASSERT_FALSE(app.other()
                   .sendCard(test::OtherUser::group(groupId), "今晚九点，别迟到",
                             {{"teamPosition", ""}, {"gameid", "1"}, {"roomId", roomId}, {"team", "teamchat"}})
                   .empty());

  // She opens the team's row on the messages tab: the team's chat, and from it its page.
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kLine)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText(kLine));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "the team's row opened no chat";
  EXPECT_TRUE(chat->isTeam) << "the team's row opened a plain group chat";
  EXPECT_EQ(chat->roomId, roomId);
  ASSERT_TRUE(app.tap(*chat->profileButton));
  auto* page = app.frontmostAs<ItemInfoViewController>();
  ASSERT_NE(page, nullptr) << "the team chat's button opened no team page: "
                           << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->m_getOutBtn()); }));

  ASSERT_TRUE(app.tap(*page->m_getOutBtn()));
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "leaving asks nothing";
  EXPECT_EQ(LaunchedApp::alert()->message(), "您确定要退出该队伍吗？");
  ASSERT_TRUE(app.tapText("退出"));
  // The server took his leaving: the page goes back to the first tab's list.
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<ItemInfoViewController>() == nullptr; }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());

  // Back on the messages tab the list shows its other rows, and the team's no longer.
  ASSERT_EQ(app.frontmostAs<KKChatController>(), nullptr);
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(app.waitUntil([&] {
    app.wait(MessageView::kRefreshInterval);
    return LaunchedApp::showsText(kOtherRow) && !LaunchedApp::showsText(kLine) && !LaunchedApp::showsText(kTeam);
  })) << "the row of the team he left stays: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// 晨风 leaves the team of game 2 he joined on this device (his current one, on the team bar), by
// the bar's exit on the first tab or by 退出 on the team's page: the chat server's notice of his
// leaving comes before the answer to his request, while the team is still his current one, and
// back on the messages tab the team's row (made by a plain group line of 夜雨's in its room) goes
// all the same.
TEST(TeamDepartureLaunchedTest, TheCurrentTeamsRowGoesWhenHeLeavesItByTheBarOrThePage) {
  enum class Route { Bar, Page };
  for (const Route route : {Route::Bar, Route::Page}) {
    SCOPED_TRACE(route == Route::Bar ? "the team bar" : "the team page");
    LaunchedApp app;
    ASSERT_TRUE(app.launched());
    // 夜雨 makes a team of game 2; 晨风 joins it from its page on the first tab.
    const std::string declaration = "双排来个辅助";
    ASSERT_TRUE(team_of_game_two::madeAndListed(app, declaration));
    ASSERT_TRUE(team_of_game_two::joinedFromItsPage(app, declaration));
    const std::string room = app.frontmostAs<KKChatController>()->chatWithUser;
    ASSERT_FALSE(app.other().sendText(test::OtherUser::group(room), "欢迎").empty());
    while (app.frontmost() != nullptr && app.frontmostAs<ChannelListViewController>() == nullptr) {
      ASSERT_TRUE(app.pressEscape());
    }
    ASSERT_TRUE(app.selectTab(3));
    ASSERT_TRUE(app.waitForRow(declaration)) << ::testing::PrintToString(LaunchedApp::visibleTexts());

    ASSERT_TRUE(app.selectTab(0));
    auto* channels = app.frontmostAs<ChannelListViewController>();
    ASSERT_NE(channels, nullptr);
    if (route == Route::Bar) {
      auto& bar = *channels->teamView()->teamMessageView();
      ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(bar); })) << "the first tab shows no team bar";
      ASSERT_TRUE(app.tap(*bar.outButton()));
    } else {
      // His team's row opens its chat, whose button opens its page.
      ASSERT_TRUE(app.tapText(declaration));
      auto* chat = app.frontmostAs<KKChatController>();
      ASSERT_NE(chat, nullptr) << "his team's row opened no chat";
      ASSERT_TRUE(app.tap(*chat->profileButton));
      auto* page = app.frontmostAs<ItemInfoViewController>();
      ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
      ASSERT_TRUE(app.waitUntil([&] { return LaunchedApp::isVisible(*page->m_getOutBtn()); }));
      ASSERT_TRUE(app.tap(*page->m_getOutBtn()));
    }
    ASSERT_NE(LaunchedApp::alert(), nullptr) << "leaving asks nothing";
    EXPECT_EQ(LaunchedApp::alert()->message(), "您确定要退出该队伍吗？");
    ASSERT_TRUE(app.tapText("退出"));
    ASSERT_TRUE(app.waitUntil([] { return GameCommon::getDefaultsInfo("newTeamInfo").is_null(); }))
        << "the team he left is still his current one";
    while (app.frontmost() != nullptr && app.frontmostAs<ChannelListViewController>() == nullptr) {
      ASSERT_TRUE(app.pressEscape());
    }

    ASSERT_TRUE(app.selectTab(3));
    EXPECT_TRUE(app.waitUntil([&] {
      app.wait(MessageView::kRefreshInterval);
      return LaunchedApp::showsText(kOtherRow) && !LaunchedApp::showsText(declaration);
    })) << "the row of the team he left stays: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  }
}

// 青柠 dissolves her team while 夜雨 has its chat open: the chat shows the line of the dissolution
// and its title no longer counts the members the team had ("[2/5]"): nobody is in it any more.
TEST(TeamDepartureLaunchedTest, TheOpenChatOfATeamItsCaptainDissolvedCountsNoMembers) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(0));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kGameTwoTeam); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText(kGameTwoTeam));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "her team's row opened no chat";
  ASSERT_TRUE(chat->isTeam);
  const std::string counted = "[2/5]";
  ASSERT_EQ(chat->titleLabel()->text(), counted + kGameTwoTeam);

  test::OtherUser captain(app.servers(), kCaptain, "青柠");
  const auto dissolved = captain.call("270", {{"gameid", chat->gameId}, {"roomId", chat->roomId}});
  ASSERT_TRUE(dissolved.ok) << dissolved.error.dump();
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("队伍已解散"); }))
      << "her open chat does not show the dissolution: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(app.waitUntil([&] { return chat->titleLabel()->text() == std::string("[0/5]") + kGameTwoTeam; }))
      << "the title still counts the members: " << chat->titleLabel()->text();
}

}  // namespace

}  // namespace team_departure_launched_test
