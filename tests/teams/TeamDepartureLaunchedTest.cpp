// A member who leaves his team from its page, in the program launched on the stand-ins: back on
// the messages tab the team's conversation row is gone with the team, as it goes for a member the
// captain removes, instead of staying there and opening a chat of a team he is no longer in.

#include <string>

#include <gtest/gtest.h>

#include "chat/screen/KKChatController.h"
#include "messages/MessageView.h"
#include "support/app/LaunchedApp.h"
#include "teams/info/ItemInfoViewController.h"
#include "ui/AlertView.h"

namespace team_departure_launched_test {

namespace {

using test::LaunchedApp;

// 夜雨 is a member of 青柠's team of game 2; its chat has a line of 青柠's in the messages tab.
constexpr const char* kTeam = "黄金局求稳，晚上九点开";
// A group of his, whose row stays.
constexpr const char* kOtherRow = "周末开黑群";

TEST(TeamDepartureLaunchedTest, TheTeamsRowGoesFromTheMessagesTabOfTheMemberWhoLeftIt) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitForRow(kTeam)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  // He opens his team from the team list of the first tab, its chat and then its page.
  ASSERT_TRUE(app.selectTab(0));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kTeam); }))
      << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.tapText(kTeam));
  auto* chat = app.frontmostAs<KKChatController>();
  ASSERT_NE(chat, nullptr) << "his team's row opened no chat";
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
    return LaunchedApp::showsText(kOtherRow) && !LaunchedApp::showsText(kTeam);
  })) << "the row of the team he left stays: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace team_departure_launched_test
