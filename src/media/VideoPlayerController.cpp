/*
 * Plays a video inside a view and keeps its controls in step with the player. Buttons, slider and
 * swipes are turned into player calls, and the player's notifications come back to set the
 * buttons, the loading indicator and the timers. While the video plays, one repeating timer
 * refreshes the time and the slider and another draws the current frame into surface_; any other
 * playback state stops both. Controllers have to come from initWithFrame, since observers and
 * actions are wired only after construction.
 */
#include "media/VideoPlayerController.h"

#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "media/OutputVolume.h"
#include "media/VideoPlayer.h"
#include "media/VideoPlayerControlView.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Screen.h"
#include "ui/Slider.h"
#include "ui/View.h"

namespace {

// "mm:ss" of a time in seconds, as the bar shows lengths.
std::string videoPlayerMinutesAndSeconds(double minutes, double seconds) {
  // The format rounds to whole numbers, so values must be floored beforehand: 59.6 seconds would
  // print as "60". Minutes are not split into hours, so 3725 s reads "62:05".
  return fmt::format("{:02.0f}:{:02.0f}", minutes, seconds);
}

}  // namespace

// Wiring is a second step because configObserver and configControlAction use weak_from_this, which
// gives an empty pointer until a shared_ptr owns the object. Called from the constructor, they
// would capture that empty pointer and no handler would ever run.
std::shared_ptr<VideoPlayerController> VideoPlayerController::initWithFrame(const ui::Rect& frame) {
  auto controller = std::make_shared<VideoPlayerController>(frame);
  controller->configObserver();
  controller->configControlAction();
  return controller;
}

VideoPlayerController::VideoPlayerController(const ui::Rect& frame) : player_(media::VideoPlayer::create()) {
  view_ = std::make_shared<ui::View>(frame);
  view_->setBackgroundColor(ui::Color::black());
  view_->setClipsToBounds(true);
  surface_ = std::make_shared<ui::ImageView>(view_->bounds());
  surface_->setContentMode(ui::ContentMode::ScaleAspectFit);
  surface_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  // The picture goes in before the controls, so that the controls lie over it.
  view_->addSubview(surface_);
  videoControl()->setFrame(view_->bounds());
  view_->addSubview(videoControl_);
}

VideoPlayerController::~VideoPlayerController() {
  // The notification center knows this object by its plain address, so it has to be taken out
  // before that address becomes invalid.
  cancelObserver();
  stopDurationTimer();
  stopFrameTimer();
  // The host may hold the view longer than the controller lives, and the recogniser has this
  // object as its delegate by plain pointer, so it must not stay on the view.
  if (swipe_ && view_) view_->removeGestureRecognizer(swipe_.get());
}

const std::shared_ptr<VideoPlayerControlView>& VideoPlayerController::videoControl() {
  if (!videoControl_) videoControl_ = std::make_shared<VideoPlayerControlView>();
  return videoControl_;
}

const std::shared_ptr<ui::View>& VideoPlayerController::movieBackgroundView() {
  if (!movieBackgroundView_) {
    movieBackgroundView_ = std::make_shared<ui::View>();
    movieBackgroundView_->setBackgroundColor(ui::Color::black());
    movieBackgroundView_->setAlpha(0);
  }
  return movieBackgroundView_;
}

bool VideoPlayerController::isPlaying() const {
  return player_->playbackState() == media::MoviePlaybackState::Playing;
}

// ---- Set-up ----

void VideoPlayerController::configObserver() {
  // Guards against a second registration, which would run every handler twice for one
  // notification.
  if (observing_) return;
  observing_ = true;
  auto& center = base::NotificationCenter::defaultCenter();
  std::weak_ptr<VideoPlayerController> weak = weak_from_this();
  // Wraps a member function as an observer. The lock keeps the controller alive for the length of
  // the call, and a controller that has gone is skipped.
  auto on = [weak](void (VideoPlayerController::*handler)()) {
    return [weak, handler](const base::Notification&) {
      if (auto self = weak.lock()) ((*self).*handler)();
    };
  };
  center.addObserver(this, media::VideoPlayer::kPlaybackStateDidChangeNotification, nullptr,
                     on(&VideoPlayerController::onMPMoviePlayerPlaybackStateDidChangeNotification));
  center.addObserver(this, media::VideoPlayer::kLoadStateDidChangeNotification, nullptr,
                     on(&VideoPlayerController::onMPMoviePlayerLoadStateDidChangeNotification));
  center.addObserver(this, media::VideoPlayer::kReadyForDisplayDidChangeNotification, nullptr,
                     on(&VideoPlayerController::onMPMoviePlayerReadyForDisplayDidChangeNotification));
  center.addObserver(this, media::VideoPlayer::kDurationAvailableNotification, nullptr,
                     on(&VideoPlayerController::onMPMovieDurationAvailableNotification));
}

void VideoPlayerController::cancelObserver() {
  if (!observing_) return;
  observing_ = false;
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

// Unlike configObserver this has no guard, so it must run once per controller: a second call would
// put another swipe recogniser on the view. The small wrappers fit member functions to the
// control's callback and hold the controller weakly, since the controller itself owns the
// controls.
void VideoPlayerController::configControlAction() {
  std::weak_ptr<VideoPlayerController> weak = weak_from_this();
  auto button = [weak](void (VideoPlayerController::*action)()) {
    return [weak, action](ui::Control&) {
      if (auto self = weak.lock()) ((*self).*action)();
    };
  };
  auto slider = [weak](void (VideoPlayerController::*action)(ui::Slider&)) {
    return [weak, action](ui::Control& control) {
      if (auto self = weak.lock()) ((*self).*action)(static_cast<ui::Slider&>(control));
    };
  };
  auto& bar = *videoControl();
  bar.playButton()->addTarget(button(&VideoPlayerController::playButtonClick), ui::ControlEvents::TouchUpInside);
  bar.pauseButton()->addTarget(button(&VideoPlayerController::pauseButtonClick), ui::ControlEvents::TouchUpInside);
  bar.backButton()->addTarget(button(&VideoPlayerController::backButtonClick), ui::ControlEvents::TouchUpInside);
  bar.fullScreenButton()->addTarget(button(&VideoPlayerController::fullScreenButtonClick),
                                    ui::ControlEvents::TouchUpInside);
  bar.shrinkScreenButton()->addTarget(button(&VideoPlayerController::shrinkScreenButtonClick),
                                      ui::ControlEvents::TouchUpInside);
  const auto& progress = bar.progressSlider();
  progress->addTarget(slider(&VideoPlayerController::progressSliderValueChanged), ui::ControlEvents::ValueChanged);
  progress->addTarget(slider(&VideoPlayerController::progressSliderTouchBegan), ui::ControlEvents::TouchDown);
  // A finger may be lifted away from the slider, so both events end the drag. With TouchUpInside
  // alone, such a release would leave the player paused where it was.
  progress->addTarget(slider(&VideoPlayerController::progressSliderTouchEnded),
                      ui::ControlEvents::TouchUpInside | ui::ControlEvents::TouchUpOutside);
  // The length may not be known yet at this point; the duration notification sets the range again
  // once it is.
  setProgressSliderMaxMinValues();
  monitorVideoPlayback();

  swipe_ = std::make_shared<ui::PanGestureRecognizer>();
  swipe_->setMinimumNumberOfTouches(1);
  swipe_->setMaximumNumberOfTouches(1);
  swipe_->setDelegate(this);
  swipe_->addTarget([weak](ui::GestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->handleSwipe(recognizer);
  });
  view_->addGestureRecognizer(swipe_);
}

// ---- The host's operations ----

void VideoPlayerController::setContentURL(const std::string& url) {
  // The old film is stopped before its address is replaced, and preparing comes last because it
  // works on the new address.
  player_->stop();
  player_->setContentURL(url);
  player_->prepareToPlay();
}

void VideoPlayerController::setFrame(const ui::Rect& frame) {
  view_->setFrame(frame);
  const ui::Size size = view_->bounds().size;
  // The controls are a subview, so their frame starts at 0, 0 whatever the origin of the view
  // itself. The picture needs no line here, as its autoresizing mask makes it follow.
  videoControl()->setFrame(ui::Rect::make(0, 0, size.width, size.height));
  videoControl_->setNeedsLayout();
  // Lays the controls out now instead of at the next pass, so that when this runs inside the full
  // screen animation their moves belong to it.
  videoControl_->layoutIfNeeded();
}

// Playback and timers end first, and the host's callback runs last, when the view has already left
// its parent.
void VideoPlayerController::dismiss() {
  stopPlayer();
  view_->setAlpha(0);
  view_->removeFromSuperview();
  if (dimissCompleteBlock_) dimissCompleteBlock_();
}

void VideoPlayerController::stopPlayer() {
  stopDurationTimer();
  stopFrameTimer();
  player_->stop();
}

void VideoPlayerController::fadeDismissControl() { videoControl()->animateHide(); }

// ---- Buttons ----

void VideoPlayerController::playButtonClick() {
  player_->play();
  // The buttons switch at once, without waiting for the player's notification, whose handler sets
  // the same state again when it comes.
  videoControl()->playButton()->setHidden(true);
  videoControl_->pauseButton()->setHidden(false);
}

void VideoPlayerController::pauseButtonClick() {
  player_->pause();
  videoControl()->playButton()->setHidden(false);
  videoControl_->pauseButton()->setHidden(true);
}

void VideoPlayerController::fullScreenButtonClick() {
  if (isFullscreenMode_) return;
  ui::Application::shared().setStatusBarHidden(true, ui::StatusBarAnimation::Fade);
  // Must be saved before the animation changes the frame; shrinkScreenButtonClick returns the view
  // to it.
  originFrame_ = view_->frame();
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  const double H = screen.height;
  std::weak_ptr<VideoPlayerController> weak = weak_from_this();
  ui::View::animate(
      kFullScreenDuration,
      [this, W, H] {
        // The frame is given the screen's swapped sides around the same centre, before the
        // rotation is applied. On a screen of 400 by 800 it is (-200, 200, 800, 400), centred on
        // (200, 400); a quarter turn about that centre then covers the screen exactly.
        setFrame(ui::Rect::make((W - H) / 2, (H - W) / 2, H, W));
        player_->play();
        view_->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (!self->isPlaying()) self->playButtonClick();
        // The mode changes only when the animation has ended, so shrinkScreenButtonClick does
        // nothing until then.
        self->isFullscreenMode_ = true;
        self->videoControl()->backButton()->setHidden(false);
        self->videoControl_->fullScreenButton()->setHidden(true);
        self->videoControl_->shrinkScreenButton()->setHidden(false);
      });
}

void VideoPlayerController::shrinkScreenButtonClick() {
  if (!isFullscreenMode_) return;
  ui::Application::shared().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
  std::weak_ptr<VideoPlayerController> weak = weak_from_this();
  ui::View::animate(
      kFullScreenDuration,
      [this] {
        // The rotation is undone before the frame is set, because originFrame_ was taken from the
        // unrotated view.
        view_->setTransform(ui::AffineTransform::identity());
        setFrame(originFrame_);
        videoControl()->backButton()->setHidden(true);
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        self->isFullscreenMode_ = false;
        self->videoControl()->fullScreenButton()->setHidden(false);
        self->videoControl_->shrinkScreenButton()->setHidden(true);
      });
}

// ---- Slider ----

void VideoPlayerController::progressSliderTouchBegan(ui::Slider&) {
  // Once the player reports the pause, its handler stops the duration timer, which would otherwise
  // pull the thumb back to the playing position during the drag. The pending hide is dropped so
  // that the bars do not fade under the finger.
  player_->pause();
  videoControl()->cancelAutoFadeOutControlBar();
}

void VideoPlayerController::progressSliderValueChanged(ui::Slider& slider) {
  // Updates the text alone while dragging; the seek itself waits for the release.
  setTimeLabelValues(std::floor(slider.value()), std::floor(player_->duration()));
}

void VideoPlayerController::progressSliderTouchEnded(ui::Slider& slider) {
  // Seeks to whole seconds: a thumb left at 73.8 starts playback at 73. The hide delay cancelled
  // at the start of the drag is then armed anew.
  player_->setCurrentPlaybackTime(std::floor(slider.value()));
  player_->play();
  videoControl()->autoFadeOutControlBar();
}

// ---- Swipes ----

int64_t VideoPlayerController::determineCameraDirectionIfNeeded(ui::Point t) {
  // Once a direction is found it holds until the next swipe begins, so a wavering finger cannot
  // turn a seek into a volume change.
  if (direction != DirectionNone) return direction;
  if (std::fabs(t.x) > kSwipeThreshold) {
    // The ratio asks for a clearly sideways move: (-60, 10) gives 6, and if that and the 60 pass
    // both limits, the result is DirectionLeft. A zero y is tested first, which avoids the
    // division.
    if (t.y == 0 || std::fabs(t.x / t.y) > kDirectionRatio) return t.x > 0 ? DirectionRight : DirectionLeft;
    return DirectionNone;
  }
  if (std::fabs(t.y) > kSwipeThreshold) {
    // The same test with the axes exchanged; y grows downwards, so a positive value means down.
    if (t.x == 0 || std::fabs(t.y / t.x) > kDirectionRatio) return t.y > 0 ? DirectionDown : DirectionUp;
  }
  return DirectionNone;
}

void VideoPlayerController::handleSwipe(ui::GestureRecognizer& recognizer) {
  auto& pan = static_cast<ui::PanGestureRecognizer&>(recognizer);
  const ui::Point t = pan.translationInView(view_.get());
  auto& volume = media::OutputVolume::shared();
  switch (recognizer.state()) {
    case ui::GestureRecognizerState::Began:
      direction = DirectionNone;
      // The seek target starts from the playing position and is then carried in this member from
      // event to event.
      second = player_->currentPlaybackTime();
      break;
    case ui::GestureRecognizerState::Changed:
      // Every Changed event applies one fixed step in the settled direction, so the number of
      // events, not the distance moved, decides how far the volume or the position goes.
      direction = determineCameraDirectionIfNeeded(t);
      switch (direction) {
        case DirectionUp:
          base::log::debug("Start moving up");
          volume.setVolume(volume.volume() + kVolumeStep);
          break;
        case DirectionDown:
          base::log::debug("Start moving down");
          volume.setVolume(volume.volume() - kVolumeStep);
          break;
        case DirectionRight:
        case DirectionLeft:
          base::log::debug(direction == DirectionRight ? "Start moving right" : "Start moving left");
          // The check lets the first sideways event pause the player and keeps later ones from
          // repeating it.
          if (isPlaying()) pauseButtonClick();
          videoControl()->showTimeView()->setHidden(false);
          // The step is a share of the film's length, so a long film moves by more seconds per
          // event than a short one.
          second += (direction == DirectionRight ? 1 : -1) * player_->duration() * kSeekStepShare;
          setPlaySecond();
          break;
        default:
          break;
      }
      break;
    case ui::GestureRecognizerState::Ended:
      // Seeking paused the player, so the end of the swipe starts it again; after a volume swipe
      // on a playing video this does nothing.
      if (!isPlaying()) playButtonClick();
      videoControl()->showTimeView()->setHidden(true);
      break;
    default:
      break;
  }
}

void VideoPlayerController::setPlaySecond() {
  const auto& slider = videoControl()->progressSlider();
  slider->setValue(second);
  // The player gets the value read back from the slider, which keeps the thumb and the playing
  // position together.
  player_->setCurrentPlaybackTime(slider->value());
  const double total = std::floor(player_->duration());
  // The two halves use different formats: at 65 s of a film lasting 130.7 s the box reads
  // "00:01:05 / 02:10".
  videoControl_->timeShowLabel()->setText(
      fmt::format("{} / {}", secondTimeChange(second),
                  videoPlayerMinutesAndSeconds(std::floor(total / 60), std::floor(std::fmod(total, 60)))));
}

std::string VideoPlayerController::secondTimeChange(double seconds) {
  // Through the text of the number, as the whole seconds of it.
  const std::string text = fmt::format("{:f}", seconds);
  // The text has six decimals, so a value a hair below a whole second rounds up before the
  // fraction is cut: 59.9999999 becomes 60 and shows "00:01:00", while 59.6 gives 59. As an
  // example, 3725.6 becomes 3725, which is 1 hour, 2 minutes and 5 seconds, "01:02:05".
  const auto whole = static_cast<int64_t>(std::strtod(text.c_str(), nullptr));
  const int64_t hours = whole / 3600;
  const int64_t minutes = (whole - hours * 3600) / 60;
  const int64_t rest = whole % 60;
  return fmt::format("{:02d}:{:02d}:{:02d}", hours, minutes, rest);
}

// ---- Display ----

void VideoPlayerController::setTimeLabelValues(double currentTime, double totalTime) {
  // The elapsed seconds are not floored here, so callers must pass a whole number of seconds, as
  // both do now. A time of 125 gives "02:05".
  const std::string elapsed = videoPlayerMinutesAndSeconds(std::floor(currentTime / 60), std::fmod(currentTime, 60));
  const std::string total =
      videoPlayerMinutesAndSeconds(std::floor(totalTime / 60), std::floor(std::fmod(totalTime, 60)));
  videoControl()->timeLabel()->setText(fmt::format("{}/{}", elapsed, total));
}

void VideoPlayerController::setProgressSliderMaxMinValues() {
  const auto& slider = videoControl()->progressSlider();
  slider->setMinimumValue(0);
  slider->setMaximumValue(player_->duration());
}

void VideoPlayerController::monitorVideoPlayback() {
  // Label and slider get the same floored second, so they do not disagree by a fraction.
  const double current = std::floor(player_->currentPlaybackTime());
  setTimeLabelValues(current, std::floor(player_->duration()));
  videoControl()->progressSlider()->setValue(current);
}

void VideoPlayerController::startDurationTimer() {
  // Stopping first means that repeated Playing notifications leave one timer running, not several.
  stopDurationTimer();
  // A repeating timer with a strong pointer would keep the controller alive, and its destructor,
  // which stops the timer, could not run.
  std::weak_ptr<VideoPlayerController> weak = weak_from_this();
  durationTimer_ = base::Timer::scheduled(kDisplayInterval, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->monitorVideoPlayback();
  });
}

void VideoPlayerController::stopDurationTimer() {
  if (durationTimer_) durationTimer_->invalidate();
  durationTimer_.reset();
}

bool VideoPlayerController::isDurationTimerRunning() const { return durationTimer_ && durationTimer_->isValid(); }

void VideoPlayerController::showFrame() {
  const media::VideoFrame frame = player_->currentFrame();
  // With no frame to draw, the last picture stays on the surface.
  if (frame.isEmpty()) return;
  // The pixels as a portable pixmap, which the image decoder reads as it is.
  std::string bytes = fmt::format("P6\n{} {}\n255\n", frame.width, frame.height);
  // The format expects three bytes per pixel right after the header, with no padding between rows:
  // a 2 by 2 frame has the header "P6", "2 2", "255" and then 12 bytes.
  bytes += frame.rgb;
  auto image = ui::Image::fromBytes(bytes);
  // Bytes that do not decode leave the previous picture in place instead of blanking the surface.
  if (image && !image->isEmpty()) surface_->setImage(image);
}

void VideoPlayerController::startFrameTimer() {
  // Replaces a running timer for the same reason as startDurationTimer.
  stopFrameTimer();
  std::weak_ptr<VideoPlayerController> weak = weak_from_this();
  frameTimer_ = base::Timer::scheduled(kFrameInterval, true, [weak](base::Timer&) {
    if (auto self = weak.lock()) self->showFrame();
  });
}

void VideoPlayerController::stopFrameTimer() {
  if (frameTimer_) frameTimer_->invalidate();
  frameTimer_.reset();
}

// ---- Notifications ----

void VideoPlayerController::onMPMoviePlayerPlaybackStateDidChangeNotification() {
  const auto state = player_->playbackState();
  base::log::debug(fmt::format("playBackState -->>{}", static_cast<int64_t>(state)));
  auto& bar = *videoControl();
  if (state == media::MoviePlaybackState::Playing) {
    bar.pauseButton()->setHidden(false);
    bar.playButton()->setHidden(true);
    // The preview has done its work once frames are drawn; the control view still owns it, so
    // later calls on it remain valid.
    bar.playimage()->removeFromSuperview();
    startDurationTimer();
    startFrameTimer();
    bar.indicatorView()->stopAnimating();
    // Has an effect only while the bars count as shown, in which case the delay starts over.
    bar.autoFadeOutControlBar();
    return;
  }
  // All states other than Playing end up here, whether paused, stopped or another.
  bar.pauseButton()->setHidden(true);
  bar.playButton()->setHidden(false);
  stopDurationTimer();
  stopFrameTimer();
  // With the frame timer off, one last draw brings the surface to the position where playback
  // halted.
  showFrame();
  // A stopped video brings the bars back, so that the play button can be reached.
  if (state == media::MoviePlaybackState::Stopped) bar.animateShow();
}

void VideoPlayerController::onMPMoviePlayerLoadStateDidChangeNotification() {
  const unsigned state = player_->loadState();
  base::log::debug(fmt::format("loadState --->>{}", state));
  // The load state is a set of bits, so the stalled one is tested by itself. This handler only
  // starts the indicator; it is stopped when playback begins or the video is ready for display.
  if (state & media::MovieLoadStateStalled) videoControl()->indicatorView()->startAnimating();
}

void VideoPlayerController::onMPMoviePlayerReadyForDisplayDidChangeNotification() {
  videoControl()->indicatorView()->stopAnimating();
  // The preview was made hidden and becomes visible here; the Playing handler removes it.
  videoControl_->playimage()->setHidden(false);
  showFrame();
}

// Until this arrives the slider's range rests on the length read during set-up.
void VideoPlayerController::onMPMovieDurationAvailableNotification() { setProgressSliderMaxMinValues(); }
