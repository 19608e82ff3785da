// The video page as a user meets it in the program launched on the stand-ins: 十分钟看懂团队配合 of
// the channel 副本攻略资讯 opens with its player under the top bar and the video's cover on it;
// play starts the cloud's clip and swaps play for pause, a sideways swipe pauses it, shows the
// position and plays on from there, full screen turns the player over the whole window with its
// back button, and back returns it to its place on the page.

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "accounts/KRVideoViewController.h"
#include "base/Log.h"
#include "channels/ChannelListViewController.h"
#include "channels/ZVForteStrategyController.h"
#include "media/VideoPlayerControlView.h"
#include "media/VideoPlayerController.h"
#include "media/VideoPlayer.h"
#include "support/app/LaunchedApp.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/ActivityIndicatorView.h"

namespace video_page_launched_test {

namespace {

using test::LaunchedApp;

ui::Rect inWindow(const ui::View& view) { return view.convertRectToView(view.bounds(), nullptr); }

KRVideoViewController* openVideoPage(LaunchedApp& app) {
  if (!app.selectTab(0)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return nullptr;
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  if (!app.frontmostAs<ChannelListViewController>()) return nullptr;
  for (int page = 0; page < 6 && !LaunchedApp::showsText("副本攻略资讯"); ++page) {
    app.drag({160, 500}, {160, 250});
    app.wait(1);
  }
  if (!app.tapText("副本攻略资讯") || !app.frontmostAs<ZVForteStrategyController>()) return nullptr;
  if (!app.waitUntil([] { return LaunchedApp::showsText("十分钟看懂团队配合"); })) return nullptr;
  if (!app.tapText("十分钟看懂团队配合")) return nullptr;
  return app.frontmostAs<KRVideoViewController>();
}

TEST(VideoPageLaunchedTest, PlayFullScreenAndBackOnTheChannelsVideoPage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openVideoPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.waitUntil([&] { return page->videoController() && page->videoController()->player(); }));
  VideoPlayerController& player = *page->videoController();
  auto& bar = *player.videoControl();
  ASSERT_TRUE(LaunchedApp::isVisible(*player.view()));
  const ui::Rect inline_ = inWindow(*player.view());
  EXPECT_EQ(inline_.width(), ui::Screen::main().bounds().width());
  EXPECT_EQ(inline_.height(), 200);
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.playButton())) << "no way to start the video";
  EXPECT_FALSE(LaunchedApp::isVisible(*bar.pauseButton()));

  // Ready for display, the player shows the video's cover until it plays.
  // (The player reads its pipeline's news on a timer of the program's clock.)
  ASSERT_TRUE(app.waitUntil([&] {
    app.wait(0.1);
    return !bar.playimage()->isHidden();
  })) << "the cover never shows";
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.playimage()));
  EXPECT_NE(bar.playimage()->image(), nullptr);

  ASSERT_TRUE(app.tap(*bar.playButton()));
  ASSERT_TRUE(app.waitUntil([&] { return player.player()->playbackState() == media::MoviePlaybackState::Playing; }))
      << "the clip does not play";
  EXPECT_TRUE(LaunchedApp::isVisible(*bar.pauseButton()));
  EXPECT_FALSE(LaunchedApp::isVisible(*bar.playButton()));
  EXPECT_EQ(bar.playimage()->superview(), nullptr) << "the preview still lies over the playing video";

  // A sideways swipe on the playing video pauses it and shows the position in the time box;
  // lifting the finger hides the box and plays on from the place moved to, with no failure logged.
  {
    struct CaptureEnds {
      ~CaptureEnds() {
        base::log::takeCaptured();
        base::log::setCapture(false);
      }
    } captureEnds;
    base::log::setCapture(true);
    const double length = std::floor(player.player()->duration());
    ASSERT_GT(length, 0);
    const std::string total = fmt::format("{:02.0f}:{:02.0f}", std::floor(length / 60), std::fmod(length, 60));
    const ui::Rect video = inWindow(*player.view());
    const ui::Point from{video.midX() - 60, video.midY()};
    app.touchDown(from);
    for (int step = 1; step <= 6; ++step) app.touchMove({from.x + 10.0 * step, from.y});
    EXPECT_EQ(player.player()->playbackState(), media::MoviePlaybackState::Paused);
    ASSERT_TRUE(LaunchedApp::isVisible(*bar.showTimeView()));
    EXPECT_EQ(bar.timeShowLabel()->text(), "00:00:00 / " + total);
    EXPECT_TRUE(LaunchedApp::isVisible(*bar.playButton()));
    app.touchUp({from.x + 60, from.y});
    EXPECT_FALSE(LaunchedApp::isVisible(*bar.showTimeView()));
    EXPECT_TRUE(app.waitUntil([&] { return player.player()->playbackState() == media::MoviePlaybackState::Playing; }));
    EXPECT_TRUE(LaunchedApp::isVisible(*bar.pauseButton()));
    const double movedTo = player.player()->currentPlaybackTime();
    EXPECT_TRUE(app.waitUntil([&] {
      app.wait(0.1);
      return player.player()->currentPlaybackTime() >= movedTo + 0.5;
    })) << "the video stays at " << player.player()->currentPlaybackTime() << " s after the swipe";
    const std::string logged = base::log::takeCaptured();
    EXPECT_EQ(logged.find("media: the video failed"), std::string::npos) << logged;
  }

  ASSERT_TRUE(app.tap(*bar.fullScreenButton()));
  app.wait(0.5);
  ASSERT_TRUE(player.isFullscreenMode());
  const ui::Rect full = inWindow(*player.view());
  const ui::Rect screen = ui::Screen::main().bounds();
  EXPECT_NEAR(full.width(), screen.width(), 0.5);
  EXPECT_NEAR(full.height(), screen.height(), 0.5);
  ASSERT_TRUE(LaunchedApp::isVisible(*bar.backButton())) << "full screen has no way back";
  EXPECT_TRUE(LaunchedApp::isVisible(*bar.shrinkScreenButton()));

  ASSERT_TRUE(app.tap(*bar.backButton()));
  app.wait(0.5);
  EXPECT_FALSE(player.isFullscreenMode());
  EXPECT_EQ(inWindow(*player.view()), inline_);
  EXPECT_FALSE(LaunchedApp::isVisible(*bar.backButton()));
  EXPECT_TRUE(LaunchedApp::isVisible(*bar.fullScreenButton()));
}

// The back keys do what the full-screen player's back button does: the first leaves full screen
// and keeps the page, the next leaves the page.
TEST(VideoPageLaunchedTest, TheBackKeyLeavesFullScreenBeforeThePage) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  auto* page = openVideoPage(app);
  ASSERT_NE(page, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const auto keep = page->shared_from_this();
  ASSERT_TRUE(app.waitUntil([&] { return page->videoController() && page->videoController()->player(); }));
  VideoPlayerController& player = *page->videoController();
  auto& bar = *player.videoControl();
  const ui::Rect inline_ = inWindow(*player.view());
  ASSERT_TRUE(app.tap(*bar.fullScreenButton()));
  app.wait(0.5);
  ASSERT_TRUE(player.isFullscreenMode());
  // The bars fade while the video plays; the way back stays.
  app.wait(6);
  ASSERT_TRUE(app.pressEscape());
  app.wait(0.5);
  EXPECT_FALSE(player.isFullscreenMode()) << "the back key left full screen on";
  EXPECT_EQ(app.frontmostAs<KRVideoViewController>(), page) << "the back key left the page from full screen";
  EXPECT_EQ(inWindow(*player.view()), inline_);
  ASSERT_TRUE(app.pressEscape());
  app.wait(1);
  EXPECT_EQ(app.frontmostAs<KRVideoViewController>(), nullptr) << "the second back key kept the page";
}

}  // namespace

}  // namespace video_page_launched_test
