// The inline video player over the file-backed player on the virtual clock: the time label and
// the slider's range, the buttons and the bar on the player's states, swipes that pick one
// direction (volume or seeking), the slider's drag, and full screen with both ways back.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "base/Folders.h"
#include "media/FileVideoPlayer.h"
#include "media/OutputVolume.h"
#include "media/VideoPlayer.h"
#include "media/VideoPlayerControlView.h"
#include "media/VideoPlayerController.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace video_player_controller_test {

namespace {

namespace fs = std::filesystem;

// The view's top in the window. Touches are given in window points, so a point in the video adds
// this, and full screen has to give a frame starting here back.
constexpr double kTop = 64;

// The controller asks the factory for its player, and made_ keeps a second hold on that same
// object, so a test can drive and read the player directly while the controller works with it.
// Time passes only through driver_.wait().
class VideoPlayerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Folders::ensure(folder_);
    // Later numbers come from this clip: 200 seconds give the slider's maximum, the "03:20" label
    // and the 0.2 s seek step, and the width of 16 is looked for in the shown picture.
    ASSERT_TRUE(base::writeFileAtomically(video_, R"({"duration": 200, "width": 16, "height": 9, "color": [10, 200, 30]})"));
    // Set before the controller is made, since that is when the player is asked for. The lambda
    // holds this fixture's address, so TearDown has to take the factory away again.
    media::VideoPlayer::setFactory([this] {
      auto player = std::make_shared<media::FileVideoPlayer>();
      made_ = player;
      return player;
    });
    // Half volume leaves room both ways; at 0 or 1 one of the vertical swipes could not change
    // anything.
    media::OutputVolume::shared().setVolume(0.5);
    window_->makeKeyAndVisible();
    controller_ = VideoPlayerController::initWithFrame(ui::Rect::make(0, kTop, 320, 200));
    window_->addSubview(controller_->view());
    // player() dereferences made_ unchecked, so a controller that made no player has to end the
    // test here.
    ASSERT_TRUE(made_);
  }
  // The player stops and the view goes before the controller is released. The wait then runs the
  // clock past work still scheduled, such as the bars' hide after about five seconds, while the
  // window and the driver still exist.
  void TearDown() override {
    controller_->stopPlayer();
    controller_->view()->removeFromSuperview();
    controller_.reset();
    driver_.wait(10);
    window_->setHidden(true);
    media::VideoPlayer::setFactory(nullptr);
    media::OutputVolume::shared().resetForTesting();
    // The status bar belongs to the whole application. A full-screen test that ends early would
    // leave it hidden for the next test.
    ui::Application::shared().setStatusBarHidden(false);
    // With an error code remove_all reports failure instead of throwing, so a folder that cannot
    // be deleted does not fail the test.
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  VideoPlayerControlView& bar() { return *controller_->videoControl(); }
  media::FileVideoPlayer& player() { return *made_; }
  // Loads the video and lets its notifications arrive.
  void load() {
    controller_->setContentURL(video_.string());
    driver_.wait(0);
  }
  // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
  // its failure recorded.
  void startPlaying() {
    load();
    touches_.tap(*bar().playButton());
    driver_.wait(0);
    ASSERT_EQ(player().playbackState(), media::MoviePlaybackState::Playing);
  }
  // This is (160, 144) in the window. The view covers y from 64 to 264, so the longest swipes from
  // here, 60 up to 84 and 90 down to 234, stay inside it.
  ui::Point centreOfVideo() const { return {160, kTop + 80}; }

  // Members are made in the order they are declared: video_ is built from folder_ and touches_
  // from window_, so neither may move above the one it needs.
  fs::path folder_ = base::Folders::temporary() / "videos";
  fs::path video_ = folder_ / "clip.json";
  std::shared_ptr<media::FileVideoPlayer> made_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  std::shared_ptr<VideoPlayerController> controller_;
  ui::TouchDriver touches_{window_};
  ui::UiTestDriver driver_;
};

TEST_F(VideoPlayerControllerTest, TheTimeAndTheSliderFollowThePlayback) {
  // Before the length is known the slider's range is nothing.
  EXPECT_EQ(bar().progressSlider()->minimumValue(), 0);
  EXPECT_EQ(bar().progressSlider()->maximumValue(), 0);
  EXPECT_EQ(bar().timeLabel()->text(), "00:00/00:00");
  EXPECT_TRUE(bar().indicatorView()->isAnimating());
  EXPECT_TRUE(bar().playimage()->isHidden());

  load();
  EXPECT_EQ(bar().progressSlider()->maximumValue(), 200);
  // Ready for display: the indicator stops and the preview shows until playback starts.
  EXPECT_FALSE(bar().indicatorView()->isAnimating());
  EXPECT_FALSE(bar().playimage()->isHidden());
  EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Stopped);

  touches_.tap(*bar().playButton());
  driver_.wait(0);
  EXPECT_TRUE(bar().playButton()->isHidden());
  EXPECT_FALSE(bar().pauseButton()->isHidden());
  // The preview is taken out of the view tree when playback starts, not merely hidden, so its
  // superview is what tells.
  EXPECT_EQ(bar().playimage()->superview(), nullptr);
  EXPECT_TRUE(controller_->isDurationTimerRunning());
  // The extra tenth keeps the check off the second's boundary. The label and the slider both stand
  // at the whole second 75: 60 + 15 reads 01:15, and 200 = 3 * 60 + 20 reads 03:20.
  driver_.wait(75.1);
  EXPECT_EQ(bar().timeLabel()->text(), "01:15/03:20");
  EXPECT_EQ(bar().progressSlider()->value(), 75);
  ASSERT_NE(controller_->surface()->image(), nullptr);
  EXPECT_EQ(controller_->surface()->image()->pixelWidth(), 16);

  touches_.tap(*bar().pauseButton());
  driver_.wait(0);
  EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Paused);
  EXPECT_FALSE(controller_->isDurationTimerRunning());
  EXPECT_FALSE(bar().playButton()->isHidden());
  EXPECT_TRUE(bar().pauseButton()->isHidden());

  struct Case {
    double seconds;
    const char* text;
  };
  // Unlike the bar's label, this text has hours too, and the fraction is dropped, not rounded:
  // 3725.9 becomes 3725 = 3600 + 2 * 60 + 5, so "01:02:05", and 59.99 stays at 59.
  for (const Case& c : {Case{75.6, "00:01:15"}, Case{3725.9, "01:02:05"}, Case{59.99, "00:00:59"}, Case{0, "00:00:00"}}) {
    EXPECT_EQ(VideoPlayerController::secondTimeChange(c.seconds), c.text) << c.seconds;
  }
}

TEST_F(VideoPlayerControllerTest, ASwipeTakesOneDirectionAndKeepsIt) {
  startPlaying();
  // Fifty seconds in, there is room to seek both back and forward without meeting an end of the
  // clip.
  driver_.wait(50);
  struct Case {
    std::string name;
    std::vector<ui::Point> moves;  // from the centre of the video
    int volumeSign;                // -1 lower, 0 unchanged, 1 louder
    int seekSign;                  // -1 back, 0 unchanged, 1 forward
  };
  // The short swipe stops at 18 points and the diagonal keeps x equal to y, so neither may choose
  // a direction. The fifth case goes 90 points down after starting to the right, and the volume
  // must still not change.
  const std::vector<Case> cases = {
      {"a short vertical swipe", {{0, -5}, {0, -10}, {0, -15}, {0, -18}}, 0, 0},
      {"a diagonal", {{10, 10}, {25, 25}, {40, 40}, {60, 60}}, 0, 0},
      {"up", {{0, -10}, {0, -25}, {0, -40}, {0, -60}}, 1, 0},
      {"down", {{0, 10}, {0, 25}, {0, 40}, {0, 60}}, -1, 0},
      {"right, then turning down", {{10, 0}, {25, 0}, {40, 0}, {45, 30}, {45, 90}}, 0, 1},
      {"left", {{-10, 0}, {-25, 0}, {-40, 0}, {-60, 0}, {-80, 0}, {-100, 0}}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one playing video, so volume and position carry over from case to case and
    // each change is measured from the values just before its own swipe.
    const double volumeBefore = media::OutputVolume::shared().volume();
    const double positionBefore = player().currentPlaybackTime();
    const ui::Point start = centreOfVideo();
    touches_.down(start);
    for (const ui::Point& move : c.moves) {
      // The video plays on during these waits unless the swipe seeks. Four moves make 0.2 s, which
      // is why an unchanged position is allowed 0.3 s below.
      driver_.wait(0.05);
      touches_.move({start.x + move.x, start.y + move.y});
    }
    // Checked while the finger is still down, because lifting it starts playback and hides the
    // box.
    if (c.seekSign != 0) {
      // Seeking pauses and shows the position in the time box.
      EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Paused);
      EXPECT_FALSE(bar().showTimeView()->isHidden());
      EXPECT_EQ(bar().timeShowLabel()->text(),
                VideoPlayerController::secondTimeChange(controller_->second) + " / 03:20");
    }
    // Lifting at the last move's point adds no further movement that could count as another step.
    touches_.up({start.x + c.moves.back().x, start.y + c.moves.back().y});
    driver_.wait(0);
    // The finger lifted: playing again, the time box gone.
    EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Playing);
    EXPECT_TRUE(bar().showTimeView()->isHidden());
    const double volumeChange = media::OutputVolume::shared().volume() - volumeBefore;
    // The two comparisons subtract to -1, 0 or 1: a change of -0.1 gives 0 - 1 = -1. The margin of
    // 1e-9 keeps floating-point rounding from counting as a change.
    EXPECT_EQ((volumeChange > 1e-9) - (volumeChange < -1e-9), c.volumeSign) << volumeChange;
    if (c.volumeSign != 0) {
      // A step per movement event.
      EXPECT_NEAR(std::fabs(volumeChange) / VideoPlayerController::kVolumeStep,
                  std::round(std::fabs(volumeChange) / VideoPlayerController::kVolumeStep), 1e-6);
    }
    const double seek = player().currentPlaybackTime() - positionBefore;
    if (c.seekSign == 0) {
      EXPECT_NEAR(seek, 0, 0.3);
    } else {
      // 0.2 s (a thousandth of the length) per movement event.
      EXPECT_GE(seek * c.seekSign, 0.39);
      // The direction is read after the release, so lifting the finger must leave it as the swipe
      // set it.
      EXPECT_EQ(controller_->direction, c.seekSign > 0 ? VideoPlayerController::DirectionRight
                                                       : VideoPlayerController::DirectionLeft);
    }
  }
}

TEST_F(VideoPlayerControllerTest, DraggingTheSliderPausesAndTheReleaseSeeksToTheWholeSecondAndPlays) {
  startPlaying();
  // The first tap shows the bars (they were visible) and arms their hide.
  touches_.tap(centreOfVideo());
  // One second is well short of the five or so after which the bars hide, so the hide is still
  // pending when the drag begins.
  driver_.wait(1);
  ASSERT_TRUE(bar().isBarShowing());
  ASSERT_TRUE(bar().isAutoFadeOutPending());

  const auto& slider = bar().progressSlider();
  // The track's 240 points stand for 200 seconds, so the drag of 120 points below moves the value
  // by roughly 100, clear of the 50 asked for.
  EXPECT_EQ(slider->frame().size.width, 240);
  // The thumb's rectangle is in the slider's own coordinates; a null view converts it to the
  // window's, which the touch driver takes.
  const ui::Rect thumb = slider->convertRectToView(slider->thumbRect(), nullptr);
  const ui::Point from{thumb.midX(), thumb.midY()};
  touches_.down(from);
  EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Paused);
  EXPECT_FALSE(bar().isAutoFadeOutPending());
  touches_.move({from.x + 60, from.y});
  touches_.move({from.x + 120, from.y});
  const double value = slider->value();
  ASSERT_GT(value, 50);
  // The label follows the thumb; the position waits for the release.
  EXPECT_EQ(bar().timeLabel()->text().substr(0, 5),
            fmt::format("{:02.0f}:{:02.0f}", std::floor(std::floor(value) / 60), std::fmod(std::floor(value), 60)));
  EXPECT_LT(player().currentPlaybackTime(), 5);
  // Held for long: the bars stay.
  driver_.wait(20);
  EXPECT_TRUE(bar().isBarShowing());
  EXPECT_EQ(bar().bottomBar()->alpha(), 1);

  touches_.up({from.x + 120, from.y});
  driver_.wait(0);
  EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Playing);
  // No time passes in wait(0), so playback has not yet moved on from the seek and the position can
  // be compared exactly.
  EXPECT_DOUBLE_EQ(player().currentPlaybackTime(), std::floor(value));
  EXPECT_TRUE(bar().isAutoFadeOutPending());
  // The two waits bracket the delay, counted afresh from the release: at 4.9 s the bars still
  // show, at 5.4 s they are gone and fully faded.
  driver_.wait(4.9);
  EXPECT_TRUE(bar().isBarShowing());
  driver_.wait(0.5);
  EXPECT_FALSE(bar().isBarShowing());
  EXPECT_EQ(bar().bottomBar()->alpha(), 0);
}

TEST_F(VideoPlayerControllerTest, AStallSpinsTheIndicatorAndTheEndShowsTheBarsAndThePlayButton) {
  startPlaying();
  player().stall();
  driver_.wait(0);
  EXPECT_TRUE(bar().indicatorView()->isAnimating());
  player().resume();
  driver_.wait(0);
  // Through the bar's own tap the bars go, then the video ends.
  touches_.tap(centreOfVideo());
  driver_.wait(1);
  // The first tap keeps the visible bars and arms their hide; this second one hides them.
  touches_.tap(centreOfVideo());
  driver_.wait(1);
  ASSERT_FALSE(bar().isBarShowing());
  // The clip's whole length, so the end is passed however much has already played.
  driver_.wait(200);
  EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_TRUE(bar().isBarShowing());
  EXPECT_EQ(bar().bottomBar()->alpha(), 1);
  EXPECT_FALSE(bar().playButton()->isHidden());
  EXPECT_TRUE(bar().pauseButton()->isHidden());
  EXPECT_FALSE(controller_->isDurationTimerRunning());
}

TEST_F(VideoPlayerControllerTest, FullScreenTurnsOverTheScreenAndBothWaysBackRestoreTheFrame) {
  load();
  for (const bool throughBack : {true, false}) {
    SCOPED_TRACE(throughBack ? "back button" : "shrink button");
    touches_.tap(*bar().fullScreenButton());
    driver_.wait(0.5);
    EXPECT_TRUE(controller_->isFullscreenMode());
    EXPECT_TRUE(ui::Application::shared().isStatusBarHidden());
    // load() leaves the player stopped, so in the first round it is going full screen that starts
    // playback.
    EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Playing);
    EXPECT_EQ(controller_->originFrame(), ui::Rect::make(0, kTop, 320, 200));
    // The window's 320 by 568 with the sides swapped. The centre (160, 284) is the window's own,
    // so the turned view covers it exactly.
    EXPECT_EQ(controller_->view()->bounds().size, (ui::Size{568, 320}));
    EXPECT_EQ(controller_->view()->center(), (ui::Point{160, 284}));
    // A quarter turn: the long side runs down the screen.
    EXPECT_NEAR(controller_->view()->frame().size.width, 320, 1e-9);
    EXPECT_NEAR(controller_->view()->frame().size.height, 568, 1e-9);
    EXPECT_FALSE(bar().backButton()->isHidden());
    EXPECT_TRUE(bar().fullScreenButton()->isHidden());
    EXPECT_FALSE(bar().shrinkScreenButton()->isHidden());
    EXPECT_EQ(bar().bottomBar()->frame(), ui::Rect::make(0, 280, 568, 40));
    // Full screen again changes nothing.
    controller_->fullScreenButtonClick();

    if (throughBack) {
      controller_->backButtonClick();
    } else {
      controller_->shrinkScreenButtonClick();
    }
    driver_.wait(0.5);
    EXPECT_FALSE(controller_->isFullscreenMode());
    EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
    // Compared exactly, unlike the turned frame above, so the way back may leave no rounding from
    // the rotation behind.
    EXPECT_EQ(controller_->view()->frame(), ui::Rect::make(0, kTop, 320, 200));
    EXPECT_TRUE(bar().backButton()->isHidden());
    EXPECT_FALSE(bar().fullScreenButton()->isHidden());
    EXPECT_TRUE(bar().shrinkScreenButton()->isHidden());
  }
}

TEST_F(VideoPlayerControllerTest, DismissStopsRemovesAndRunsTheBlock) {
  startPlaying();
  int dismissed = 0;
  // The block writes to a local of this test, so it must not run after the test returns; TearDown
  // stops the player but does not call dismiss() again.
  controller_->setDimissCompleteBlock([&] { ++dismissed; });
  controller_->dismiss();
  driver_.wait(0);
  EXPECT_EQ(dismissed, 1);
  EXPECT_EQ(controller_->view()->superview(), nullptr);
  EXPECT_EQ(controller_->view()->alpha(), 0);
  EXPECT_EQ(player().playbackState(), media::MoviePlaybackState::Stopped);
  EXPECT_FALSE(controller_->isDurationTimerRunning());
}

}  // namespace

}  // namespace video_player_controller_test
