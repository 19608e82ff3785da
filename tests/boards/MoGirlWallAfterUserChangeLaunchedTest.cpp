// The 魔女榜 wall of the second tab, in the launched program on the stand-ins, while its first
// page asked for 晨风 is still on its way: he signs out and 夜雨 signs in on the same home. That
// page was his, and never comes to her; her wall loads her game's photos all the same, and does not
// stay on "加载中...".

#include <string>

#include <gtest/gtest.h>

#include "support/app/LateAnswers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"

namespace mo_girl_wall_after_user_change_launched_test {

namespace {

using test::LaunchedApp;

// A photo of game 2 (夜雨's character's game) and one of game 1 (晨风's).
constexpr const char* kHerGamesPhoto = "今天的风景配今天的五连胜";
constexpr const char* kHisGamesPhoto = "周末出去走走";

}  // namespace

TEST(MoGirlWallAfterUserChangeLaunchedTest, TheNextUsersWallLoadsThoughThePageOfTheOneBeforeWasOnItsWay) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  test::LateAnswers walls(app.servers(), "380");
  walls.holdFor(test::demoUserA().userId);
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_EQ(walls.held(), 1) << "his wall asked no page";
  ASSERT_TRUE(LaunchedApp::showsText("加载中...")) << ::testing::PrintToString(LaunchedApp::visibleTexts());

  ASSERT_TRUE(test::signOut(app));
  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  ASSERT_EQ(walls.waiting(), 1) << "his page came before she signed in";

  ASSERT_TRUE(app.selectTab(1));
  EXPECT_TRUE(app.waitUntil([] { return LaunchedApp::showsText(kHerGamesPhoto); }))
      << "her wall: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("加载中..."));

  // His page's time comes: it lands nowhere.
  app.wait(test::LateAnswers::kHold);
  EXPECT_EQ(walls.waiting(), 0) << "his page never came";
  EXPECT_TRUE(LaunchedApp::showsText(kHerGamesPhoto)) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText(kHisGamesPhoto));
  EXPECT_FALSE(LaunchedApp::showsText("加载中..."));
}

}  // namespace mo_girl_wall_after_user_change_launched_test
