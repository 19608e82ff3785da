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
#include "ui/ImageView.h"
#include "ui/Window.h"

namespace launch_image_launched_test {

namespace {

namespace fs = std::filesystem;
using test::LaunchedApp;

TEST(LaunchImageLaunchedTest, TheCurrentGamesPictureShowsForTwoSecondsAtTheNextStart) {
  const fs::path state = test::temporaryHome() / "stand-ins";
  std::error_code ignored;
  fs::remove_all(state, ignored);
  LaunchedApp::Options options;
  options.stateFolder = state;
  // The next start is looked at while its picture shows.
  options.launchPictureWaitedOut = false;
  // 晨风's selected character plays game 2.
  const std::string key = serving::GamePictures::launchKey("2");
  ASSERT_FALSE(key.empty());
  {
    LaunchedApp app(options);
    ASSERT_TRUE(app.launched());
    // A first start has no picture to show: the tabs come at once.
    EXPECT_EQ(app.delegate().splashViewController(), nullptr);
    ASSERT_TRUE(app.servers().cloud().file(key).has_value()) << "the stand-ins hold no launch picture of game 2";
    ASSERT_TRUE(app.waitUntil([&] {
      return base::UserDefaults::standard().stringForKey(OpenImageManager::pictureKeyFor("2")).value_or("") == key;
    })) << "the first start kept no launch picture of the current game";
  }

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

}  // namespace

}  // namespace launch_image_launched_test
