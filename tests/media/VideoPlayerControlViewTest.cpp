// The video player's control bar: its layout at any size, and the bars fading on taps and
// hiding by themselves 5 s after they were shown, unless the hide was called off.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "media/VideoPlayerControlView.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace video_player_control_view_test {

namespace {

TEST(VideoPlayerControlViewTest, TheSliderSpansTheBarBetweenItsButtonsAtAnySize) {
  struct Case {
    double width;
    double height;
  };
  for (const Case& c : std::vector<Case>{{320, 200}, {568, 320}}) {
    SCOPED_TRACE(c.width);
    auto bar = std::make_shared<VideoPlayerControlView>(ui::Rect::make(0, 0, c.width, c.height));
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->topBar()->frame(), ui::Rect::make(0, 0, c.width, 40));
    EXPECT_EQ(bar->bottomBar()->frame(), ui::Rect::make(0, c.height - 40, c.width, 40));
    EXPECT_EQ(bar->playButton()->frame(), ui::Rect::make(0, 0, 40, 40));
    EXPECT_EQ(bar->pauseButton()->frame(), bar->playButton()->frame());
    EXPECT_EQ(bar->fullScreenButton()->frame(), ui::Rect::make(c.width - 40, 0, 40, 40));
    EXPECT_EQ(bar->shrinkScreenButton()->frame(), bar->fullScreenButton()->frame());
    const ui::Rect slider = bar->progressSlider()->frame();
    EXPECT_EQ(slider.origin.x, 40);
    EXPECT_EQ(slider.size.width, c.width - 80);
    EXPECT_DOUBLE_EQ(slider.midY(), 20);
    // The time label covers the slider's right half, its bottom 2 points above the bar's.
    EXPECT_EQ(bar->timeLabel()->frame(), ui::Rect::make(slider.midX(), 28, slider.size.width / 2, 10));
    EXPECT_EQ(bar->indicatorView()->center(), (ui::Point{c.width / 2, c.height / 2}));
    EXPECT_EQ(bar->showTimeView()->frame(), ui::Rect::make((c.width - 200) / 2, (c.height - 100) / 2, 200, 100));
    EXPECT_EQ(bar->timeShowLabel()->frame(), ui::Rect::make(0, 0, 200, 100));
    EXPECT_EQ(bar->playimage()->frame(), bar->bounds());
    EXPECT_EQ(bar->backButton()->frame(), ui::Rect::make(0, 0, 40, 40));
  }
  auto bar = std::make_shared<VideoPlayerControlView>();
  EXPECT_TRUE(bar->pauseButton()->isHidden());
  EXPECT_TRUE(bar->shrinkScreenButton()->isHidden());
  EXPECT_TRUE(bar->backButton()->isHidden());
  EXPECT_TRUE(bar->showTimeView()->isHidden());
  EXPECT_TRUE(bar->playimage()->isHidden());
  EXPECT_TRUE(bar->indicatorView()->isAnimating());
  EXPECT_EQ(bar->progressSlider()->value(), 0);
  EXPECT_EQ(bar->closeButton(), nullptr);
}

TEST(VideoPlayerControlViewTest, TapsFadeTheBarsAndAShownBarHidesFiveSecondsLater) {
  auto window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  window->makeKeyAndVisible();
  auto bar = std::make_shared<VideoPlayerControlView>(ui::Rect::make(0, 0, 320, 200));
  window->addSubview(bar);
  window->layoutIfNeeded();
  ui::UiTestDriver driver;
  const ui::Point middle{160, 100};

  // Visible from the start but not counted as shown: a hide request does nothing.
  bar->autoFadeOutControlBar();
  EXPECT_FALSE(bar->isAutoFadeOutPending());
  driver.tap(middle);  // the first tap "shows" them and arms the hide
  driver.wait(VideoPlayerControlView::kFadeDuration);
  EXPECT_TRUE(bar->isBarShowing());
  EXPECT_TRUE(bar->isAutoFadeOutPending());
  EXPECT_DOUBLE_EQ(bar->bottomBar()->alpha(), 1);
  driver.wait(4.5);
  EXPECT_DOUBLE_EQ(bar->bottomBar()->alpha(), 1);
  driver.wait(1);
  EXPECT_FALSE(bar->isBarShowing());
  EXPECT_DOUBLE_EQ(bar->bottomBar()->alpha(), 0);
  EXPECT_DOUBLE_EQ(bar->topBar()->alpha(), 0);
  // Only the bars fade.
  EXPECT_DOUBLE_EQ(bar->indicatorView()->alpha(), 1);

  // Shown again; the hide is called off (the slider held) and stays off however long.
  driver.tap(middle);
  driver.wait(VideoPlayerControlView::kFadeDuration);
  EXPECT_TRUE(bar->isBarShowing());
  bar->cancelAutoFadeOutControlBar();
  driver.wait(60);
  EXPECT_TRUE(bar->isBarShowing());
  EXPECT_DOUBLE_EQ(bar->bottomBar()->alpha(), 1);
  // Released: 5 s later they go.
  bar->autoFadeOutControlBar();
  driver.wait(5.5);
  EXPECT_FALSE(bar->isBarShowing());

  // A tap while shown hides at once.
  driver.tap(middle);
  driver.wait(1);
  ASSERT_TRUE(bar->isBarShowing());
  driver.tap(middle);
  driver.wait(VideoPlayerControlView::kFadeDuration);
  EXPECT_FALSE(bar->isBarShowing());
  bar->removeFromSuperview();
}

}  // namespace

}  // namespace video_player_control_view_test
