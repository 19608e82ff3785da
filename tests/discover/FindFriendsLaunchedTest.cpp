// Finding friends in the launched program on the stand-ins, as a demo user goes about it: the
// friend recommendations of the messages tab.

#include <string>

#include <gtest/gtest.h>

#include "discover/friends/NewFriendRecommendViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/Label.h"

namespace find_friends_launched_test {

namespace {

using test::LaunchedApp;

// 晨风 follows every player recommended to him: the list empties, and the screen says so, offers
// no choosing of nobody and no following of nobody.
TEST(FindFriendsLaunchedTest, FollowingEveryRecommendationLeavesANoteAndNoLiveButtons) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("推荐好友"); })) << "no recommendation arrived";
  ASSERT_TRUE(app.tapText("推荐好友"));
  auto* screen = app.frontmostAs<NewFriendRecommendViewController>();
  ASSERT_NE(screen, nullptr);
  const size_t count = screen->m_dataArray().size();
  ASSERT_GT(count, 0u);
  EXPECT_FALSE(LaunchedApp::showsText("暂无推荐好友"));
  EXPECT_TRUE(LaunchedApp::isVisible(*screen->chooseAllButton()));

  ASSERT_TRUE(app.tapText("关注(" + std::to_string(count) + ")"));
  app.settle();
  EXPECT_TRUE(screen->m_dataArray().empty());
  EXPECT_TRUE(LaunchedApp::showsText("暂无推荐好友")) << "a blank screen";
  EXPECT_FALSE(LaunchedApp::isVisible(*screen->chooseAllButton())) << "全不选 over an empty list";
  EXPECT_FALSE(screen->m_button()->isEnabled()) << "关注 looks live with nobody ticked";
  EXPECT_TRUE(LaunchedApp::showsText("关注"));
}

}  // namespace

}  // namespace find_friends_launched_test
