// The launch picture of the current character's game, in the program launched on the stand-ins:
// the first start asks the server for the game's picture and keeps it; the next start shows it
// over the whole window for two seconds before the tabs.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/screen/OpenImageManager.h"
#include "base/UserDefaults.h"
#include "serving/CloudStorage.h"
#include "serving/GamePictures.h"
#include "serving/StandInServers.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "ui/Image.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"

namespace launch_image_launched_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

// The options of a start looked at while its picture shows, in a state folder where a first
// start (run here) has kept the launch picture of the current game.
LaunchedApp::Options afterAFirstStartKeptThePicture() {
  const fs::path state = test::temporaryHome() / "stand-ins";
  std::error_code ignored;
  fs::remove_all(state, ignored);
  LaunchedApp::Options options;
  options.stateFolder = state;
  options.launchPictureWaitedOut = false;
  // 晨风's selected character plays game 2.
  const std::string key = serving::GamePictures::launchKey("2");
  EXPECT_FALSE(key.empty());
  LaunchedApp app(options);
  EXPECT_TRUE(app.launched());
  // A first start has no picture to show: the tabs come at once.
  EXPECT_EQ(app.delegate().splashViewController(), nullptr);
  EXPECT_TRUE(app.servers().cloud().file(key).has_value()) << "the stand-ins hold no launch picture of game 2";
  EXPECT_TRUE(app.waitUntil([&] {
    return base::UserDefaults::standard().stringForKey(OpenImageManager::pictureKeyFor("2")).value_or("") == key;
  })) << "the first start kept no launch picture of the current game";
  return options;
}

TEST(LaunchImageLaunchedTest, TheCurrentGamesPictureShowsForTwoSecondsAtTheNextStart) {
  const LaunchedApp::Options options = afterAFirstStartKeptThePicture();
  if (::testing::Test::HasFailure()) return;

  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const std::shared_ptr<ui::ImageView> splash = app.delegate().splashViewController();
  ASSERT_NE(splash, nullptr) << "the next start showed no launch picture";
  EXPECT_EQ(splash->superview(), static_cast<ui::View*>(&app.window()));
  EXPECT_EQ(app.window().subviews().back(), splash) << "the launch picture is not on top";
  EXPECT_EQ(splash->frame(), app.window().bounds());
  ASSERT_NE(splash->image(), nullptr);
  // The game's own picture, not the program's built-in one.
  EXPECT_EQ(splash->image()->pixelWidth(), 576);

  app.wait(2.1);
  EXPECT_EQ(app.delegate().splashViewController(), nullptr);
  EXPECT_EQ(splash->superview(), nullptr) << "the launch picture stayed after two seconds";
  EXPECT_TRUE(app.selectTab(3));
}

// The tabs under the picture are out of sight: a tap on the place of one opens nothing, and the
// start goes on to the tab it remembered.
TEST(LaunchImageLaunchedTest, ATapOnThePictureOpensNoTabItHides) {
  const LaunchedApp::Options options = afterAFirstStartKeptThePicture();
  if (::testing::Test::HasFailure()) return;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  const int64_t remembered = base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey);
  ASSERT_NE(remembered, 3);
  ASSERT_NE(app.delegate().splashViewController(), nullptr) << "the next start showed no launch picture";
  auto* tabs = dynamic_cast<ui::TabBarController*>(app.window().rootViewController().get());
  ASSERT_NE(tabs, nullptr);
  const int64_t shownBefore = tabs->selectedIndex();
  // Where the messages tab's button lies beneath the picture.
  const ui::Button& messages = *app.tabBar().tab_btn().at(3);
  const ui::Rect place = messages.convertRectToView(messages.bounds(), &app.window());
  app.tap({place.midX(), place.midY()});
  EXPECT_EQ(tabs->selectedIndex(), shownBefore) << "a tap through the picture chose a tab";
  EXPECT_EQ(base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey), remembered);

  app.wait(2.1);
  ASSERT_EQ(app.delegate().splashViewController(), nullptr);
  EXPECT_EQ(tabs->selectedIndex(), remembered) << "the start did not go on to the tab it remembered";
}

}  // namespace

}  // namespace launch_image_launched_test
