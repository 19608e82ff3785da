// Signing in through the screens of the launched program on the stand-ins: what a user signed in
// this way sees must be what a user whose home was signed in before the start sees.

#include <string>

#include <gtest/gtest.h>

#include "support/app/LaunchedApp.h"

namespace sign_in_launched_test {

namespace {

using test::LaunchedApp;

LaunchedApp::Options signedOut() {
  LaunchedApp::Options options;
  options.signedIn = false;
  return options;
}

// The channel news the stand-ins hold for 晨风 (his subscribed public account) shows behind the
// messages tab's channels entry, without a restart.
TEST(SignInLaunchedTest, SigningInThroughTheScreensBringsTheChannelNews) {
  LaunchedApp app(signedOut());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.signInThroughTheScreens());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  // The list refreshes at most once a second.
  app.wait(1.5);
  EXPECT_TRUE(LaunchedApp::showsText("订阅游戏公众号"))
      << "no channels entry; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace sign_in_launched_test
