// A member who leaves his team from its page, in the program launched on the stand-ins: back on
// the messages tab the team's conversation row is gone with the team, as it goes for a member the
// captain removes, instead of staying there and opening a chat of a team he is no longer in.
// 晨风 takes 夜雨 into his team of game 1 and writes in its room; a team of game 1 has its row on
// the messages tab, which opens the team's chat as the team list does.

#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "chat/screen/KKChatController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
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

}  // namespace

}  // namespace team_departure_launched_test
