// The join requests of a team as its captain meets them in the program launched on the stand-ins:
// 夜雨 has asked to join 晨风's game-1 team. The team's chat tells 晨风 so in its top bar,
// "1条申请", whose tap leads to the team's page with the request waiting; the requests read, the
// bar is gone when he comes back to the chat.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "store/DataStoreManager.h"
#include "support/app/LaunchedApp.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/Button.h"
#include "ui/Geometry.h"

namespace team_join_requests_launched_test {

namespace {

using test::LaunchedApp;

constexpr int kDiscoveryTab = 1;
constexpr const char* kTeam = "周末排位来人，上分为主";

// The bar's text while it shows; "" when it is not on the screen.
std::string shownBar(const KKChatController& chat) {
  if (!chat.topItemView || !LaunchedApp::isVisible(*chat.topItemView)) return "";
  return chat.topItemView->titleForState(ui::ControlState::Normal).value_or("");
}

TEST(TeamJoinRequestsLaunchedTest, TheCaptainsTeamChatCountsTheWaitingRequestAndLeadsToIt) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // His team, through the game-1 team list of the discovery tab, opens its chat.
  ASSERT_TRUE(app.selectTab(kDiscoveryTab));
  app.tap(ui::Point{40, 42});
  ASSERT_TRUE(app.tapText("晨风剑客"));
  ASSERT_TRUE(app.tapText("组队"));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kTeam); }));
  ASSERT_TRUE(app.tapText(kTeam));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "his team opened no chat";
  ASSERT_TRUE(app.waitUntil([&] { return shownBar(*chat) == "1条申请"; }))
      << "the chat shows no waiting request: \"" << shownBar(*chat) << "\"";
  EXPECT_EQ(DataStoreManager::getDSTeamNotificationMsgCount(chat->chatWithUser, "3"), 1);

  ASSERT_TRUE(app.tap(*chat->topItemView));
  ASSERT_NE(app.frontmostAs<ItemInfoViewController>(), nullptr) << "the bar leads to no team page";
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("等待处理"); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("艾欧尼亚  夜雨法师"));

  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<KKChatController>(), chat);
  app.settle();
  EXPECT_EQ(shownBar(*chat), "") << "the requests were read, yet the bar still counts them";
  EXPECT_EQ(DataStoreManager::getDSTeamNotificationMsgCount(chat->chatWithUser, "3"), 0);
}

}  // namespace

}  // namespace team_join_requests_launched_test
