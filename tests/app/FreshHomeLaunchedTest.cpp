// The first start of a home signed in before it (nothing kept yet: no character picked, no game
// list), and a start without network that gets it later: what the first screens show once the
// program knows the user's characters and the games.

#include <string>

#include <gtest/gtest.h>

#include "app/screen/ActivityView.h"
#include "app/screen/BaseScrollerController.h"
#include "app/screen/BaseTopTitleView.h"
#include "characters/views/CharacterTopView.h"
#include "support/app/LaunchedApp.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace fresh_home_launched_test {

namespace {

using test::LaunchedApp;

// The text of the stand-ins' activity of the demo world.
constexpr const char* kActivityText = "周末双倍经验，快来看看";

// Whether the tab screen's title strip shows a character with its game's icon, not the grey
// placeholder of a character not known yet.
::testing::AssertionResult showsCharacterBadge(LaunchedApp& app) {
  auto* screen = app.frontmostAs<BaseScrollerController>();
  if (screen == nullptr) return ::testing::AssertionFailure() << "no tab screen in front";
  const auto& badge = screen->baseTopView()->characterView();
  // The clear character button lies over the badge and takes its taps.
  if (!LaunchedApp::isVisible(*screen->baseTopView()->characterBtn()) || badge->isHidden() ||
      badge->gameImageView->isHidden())
    return ::testing::AssertionFailure() << "the character badge is not visible";
  if (screen->gameid().empty()) return ::testing::AssertionFailure() << "no character is current";
  const auto image = badge->gameImageView->image();
  if (!image || image == ui::Image::named("clazz_icon.png"))
    return ::testing::AssertionFailure() << "the badge shows the grey placeholder";
  return ::testing::AssertionSuccess();
}

LaunchedApp::Options activityLeftUp() {
  LaunchedApp::Options options;
  options.closeActivityAtStart = false;
  return options;
}

TEST(FreshHomeLaunchedTest, TheFirstStartShowsTheActivityAndTheGameBadge) {
  LaunchedApp app(activityLeftUp());
  ASSERT_TRUE(app.launched());
  EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(kActivityText); }, std::chrono::seconds(3)))
      << "no activity at the first start";
  ASSERT_TRUE(app.closeActivityPopUp());
  EXPECT_TRUE(app.waitUntil([&] { return bool(showsCharacterBadge(app)); }, std::chrono::seconds(3)));
  EXPECT_TRUE(showsCharacterBadge(app));
}

TEST(FreshHomeLaunchedTest, AStartWithoutNetworkCatchesUpWhenTheNetworkReturns) {
  LaunchedApp::Options options = activityLeftUp();
  options.networkAtLaunch = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.wait(5);
  ASSERT_FALSE(LaunchedApp::showsText(kActivityText));
  app.networkReturns();
  app.wait(2);
  EXPECT_TRUE(LaunchedApp::showsText(kActivityText)) << "no activity once the network returned";
  app.closeActivityPopUp();
  EXPECT_TRUE(showsCharacterBadge(app));
  ASSERT_TRUE(app.selectTab(3));
  app.wait(1.5);
  EXPECT_TRUE(showsCharacterBadge(app));
  EXPECT_TRUE(LaunchedApp::showsText("订阅游戏公众号"))
      << "no channels entry; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

}  // namespace

}  // namespace fresh_home_launched_test
