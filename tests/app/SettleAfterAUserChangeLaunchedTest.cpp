// settle() of the launched program after a change of user on one home: the stand-in still holds
// the answer of a request of the user signed in before, which the program gave up on when the next
// user's database opened. Nobody waits for that answer any more, so settle() waits for the next
// user's answers all the same, however long the stand-in takes over them.

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "serving/AppRequest.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/LateAnswers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"

namespace settle_after_a_user_change_launched_test {

namespace {

using test::LaunchedApp;

// A photo of game 2, 夜雨's character's game, on the 魔女榜 wall.
constexpr const char* kHerGamesPhoto = "今天的风景配今天的五连胜";
// The stand-in's work over one of her pages, in real time: what settle() waits for.
constexpr std::chrono::milliseconds kHerPagesWork{150};

}  // namespace

TEST(SettleAfterAUserChangeLaunchedTest, ItWaitsForTheNextUsersAnswersThoughAnAnswerGivenUpOnIsHeld) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  test::LateAnswers walls(app.servers(), "380");
  // Her pages take the stand-in a while.
  auto& table = app.servers().app().table();
  auto page = table.handler("380");
  table.add("380", serving::RequestTable::Access::Session,
            [page](const serving::AppRequest& request, const std::string& userId) {
              if (userId == test::demoUserB().userId) std::this_thread::sleep_for(kHerPagesWork);
              return page(request, userId);
            });

  walls.holdFor(test::demoUserA().userId);
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_EQ(walls.held(), 1) << "his wall asked no page";
  ASSERT_TRUE(test::signOut(app));
  ASSERT_TRUE(app.signInThroughTheScreens(test::demoUserB()));
  app.closeActivityPopUp();
  // His page is still held for its time, and no transfer waits for it.
  ASSERT_EQ(app.servers().app().answersWaitingForTheirTime(), 1) << "his page came before she signed in";
  EXPECT_EQ(app.servers().app().answersStillAwaited(), 0);

  // Her wall asks for her page as the tab shows; the tap's settle() returns with it in.
  ASSERT_TRUE(app.selectTab(1));
  EXPECT_TRUE(LaunchedApp::showsText(kHerGamesPhoto))
      << "settle() returned before her page came: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_FALSE(LaunchedApp::showsText("加载中..."));
  app.wait(test::LateAnswers::kHold);
  EXPECT_EQ(app.servers().app().answersWaitingForTheirTime(), 0);
}

}  // namespace settle_after_a_user_change_launched_test
