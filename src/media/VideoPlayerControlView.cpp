/*
 * Builds and runs the layer of controls drawn over a video. Each part is made by its getter on
 * first use; the constructor calls those getters, after which layoutSubviews and the fades use the
 * fields directly. Taps and the owner's calls lead to animateShow or animateHide, which share
 * isBarShowing_ and the autoHide_ timer: a finished fade-in arms the timer, and the timer starts
 * the fade-out. The buttons and the slider get no actions here; the owner adds them through the
 * getters.
 */
#include "media/VideoPlayerControlView.h"

#include "base/Timer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/BackDismissible.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/Slider.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextLayout.h"

namespace {

// The 40 by 40 size matters beyond this point: layoutSubviews reads it back from the frame and
// keeps it, so a button made with an empty frame would stay empty after layout.
std::shared_ptr<ui::Button> videoControlButton(const char* picture, bool hidden) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 40, 40));
  button->setImage(VideoPlayerControlView::videoImageName(picture), ui::ControlState::Normal);
  button->setHidden(hidden);
  return button;
}

}  // namespace

VideoPlayerControlView::VideoPlayerControlView() : VideoPlayerControlView(ui::Rect{}) {}

// Every part that layoutSubviews, animateShow and animateHide touch has to be made here, because
// they dereference the fields without a null check. A new part that takes part in layout needs its
// getter called here too.
VideoPlayerControlView::VideoPlayerControlView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clear());
  addSubview(playimage());
  addSubview(topBar());
  addSubview(bottomBar());
  bottomBar_->addSubview(playButton());
  bottomBar_->addSubview(pauseButton());
  bottomBar_->addSubview(fullScreenButton());
  bottomBar_->addSubview(shrinkScreenButton());
  bottomBar_->addSubview(progressSlider());
  bottomBar_->addSubview(timeLabel());
  addSubview(backButton());
  addSubview(indicatorView());
  addSubview(showTimeView());
  showTimeView_->addSubview(timeShowLabel());
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  auto* self = this;  // the recogniser is the view's own
  tap->addTarget([self](ui::GestureRecognizer& recognizer) { self->onTap(recognizer); });
  addGestureRecognizer(tap);
}

VideoPlayerControlView::~VideoPlayerControlView() {
  // The timer's callback holds the view weakly and would do nothing by now; invalidating it keeps
  // it from waiting out its delay for a view that is gone.
  if (autoHide_) autoHide_->invalidate();
}

std::shared_ptr<ui::Image> VideoPlayerControlView::videoImageName(const std::string& name) {
  if (name.empty()) return nullptr;
  return ui::Image::named(name);
}

const std::shared_ptr<ui::View>& VideoPlayerControlView::topBar() {
  if (!topBar_) {
    topBar_ = std::make_shared<ui::View>();
    topBar_->setBackgroundColor(ui::Color::clear());
  }
  return topBar_;
}

const std::shared_ptr<ui::View>& VideoPlayerControlView::bottomBar() {
  if (!bottomBar_) {
    bottomBar_ = std::make_shared<ui::View>();
    bottomBar_->setBackgroundColor(ui::Color::rgb(0, 0, 0, 0.3));
  }
  return bottomBar_;
}

const std::shared_ptr<ui::Button>& VideoPlayerControlView::playButton() {
  if (!playButton_) playButton_ = videoControlButton("kr-video-player-play", false);
  return playButton_;
}

const std::shared_ptr<ui::Button>& VideoPlayerControlView::pauseButton() {
  // Starts hidden because it shares the play button's frame. The two are switched as a pair, so
  // that one shows at a time.
  if (!pauseButton_) pauseButton_ = videoControlButton("kr-video-player-pause", true);
  return pauseButton_;
}

const std::shared_ptr<ui::Button>& VideoPlayerControlView::fullScreenButton() {
  if (!fullScreenButton_) fullScreenButton_ = videoControlButton("kr-video-player-fullscreen", false);
  return fullScreenButton_;
}

const std::shared_ptr<ui::Button>& VideoPlayerControlView::shrinkScreenButton() {
  // Starts hidden for the same reason as the pause button: it lies exactly where the full screen
  // button does.
  if (!shrinkScreenButton_) shrinkScreenButton_ = videoControlButton("kr-video-player-shrinkscreen", true);
  return shrinkScreenButton_;
}

const std::shared_ptr<ui::Slider>& VideoPlayerControlView::progressSlider() {
  if (!progressSlider_) {
    progressSlider_ = std::make_shared<ui::Slider>();
    progressSlider_->setThumbImage(videoImageName("kr-video-player-point"), ui::ControlState::Normal);
    progressSlider_->setMinimumTrackTintColor(ui::Color::whiteColor());
    progressSlider_->setMaximumTrackTintColor(ui::Color::white(0.83));
    progressSlider_->setValue(0);
    progressSlider_->setContinuous(true);
    // Only the height counts here. layoutSubviews replaces the origin and the width but takes the
    // height from this frame, so it must be set before the first layout.
    progressSlider_->setFrame(ui::Rect::make(0, 0, 0, progressSlider_->sizeThatFits({}).height));
  }
  return progressSlider_;
}

const std::shared_ptr<ui::Label>& VideoPlayerControlView::timeLabel() {
  if (!timeLabel_) {
    // The height of 10 is kept by layoutSubviews, which derives the label's top edge from it.
    timeLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 0, 10));
    timeLabel_->setBackgroundColor(ui::Color::clear());
    timeLabel_->setFont(ui::Font::systemFont(10));
    timeLabel_->setTextColor(ui::Color::whiteColor());
    timeLabel_->setTextAlignment(ui::TextAlignment::Right);
  }
  return timeLabel_;
}

namespace {

// The full-screen player's back button, which the desktop's back keys press too: they leave full
// screen as the button does, before the screen goes back. It shows only in full screen.
class VideoBackButton : public ui::Button, public ui::BackDismissible {
 public:
  using ui::Button::Button;
  Layer backLayer() const override { return Layer::Cover; }
  bool dismissForBackKey() override {
    // Sends the event a real touch would send, so whatever target the owner added for
    // TouchUpInside runs, and the key needs no path of its own.
    sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
    return true;
  }
};

}  // namespace

const std::shared_ptr<ui::Button>& VideoPlayerControlView::backButton() {
  if (!backButton_) {
    backButton_ = std::make_shared<VideoBackButton>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 40, 40));
    backButton_->setImage(videoImageName("backButton"), ui::ControlState::Normal);
    backButton_->setImage(videoImageName("backButton_click"), ui::ControlState::Highlighted);
    backButton_->setBackgroundColor(ui::Color::clear());
    backButton_->setHidden(true);
  }
  return backButton_;
}

const std::shared_ptr<ui::ActivityIndicatorView>& VideoPlayerControlView::indicatorView() {
  if (!indicatorView_) {
    indicatorView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::White);
    indicatorView_->setFrame(ui::Rect::make(0, 0, 20, 20));
    // Turns from the moment it is made, since nothing has been loaded yet; the owner stops it when
    // the video can be shown or plays.
    indicatorView_->startAnimating();
  }
  return indicatorView_;
}

const std::shared_ptr<ui::ImageView>& VideoPlayerControlView::playimage() {
  if (!playimage_) {
    // The size is provisional, as layoutSubviews stretches the picture over the whole view. The
    // field keeps the picture alive after the owner takes it out of the view, so layout can still
    // set its frame.
    playimage_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, ui::Screen::main().size().width, 200));
    playimage_->setHidden(true);
  }
  return playimage_;
}

const std::shared_ptr<ui::View>& VideoPlayerControlView::showTimeView() {
  if (!showTimeView_) {
    showTimeView_ = std::make_shared<ui::View>();
    showTimeView_->setBackgroundColor(ui::Color::black());
    showTimeView_->setAlpha(0.7);
    showTimeView_->layer()->setCornerRadius(8);
    // Stays hidden until the owner shows it during a seek by swipe.
    showTimeView_->setHidden(true);
  }
  return showTimeView_;
}

const std::shared_ptr<ui::Label>& VideoPlayerControlView::timeShowLabel() {
  if (!timeShowLabel_) {
    timeShowLabel_ = std::make_shared<ui::Label>();
    timeShowLabel_->setFont(ui::Font::boldSystemFont(18));
    timeShowLabel_->setTextAlignment(ui::TextAlignment::Center);
    timeShowLabel_->setTextColor(ui::Color::whiteColor());
    timeShowLabel_->setBackgroundColor(ui::Color::clear());
  }
  return timeShowLabel_;
}

// Sizes come from the current bounds, so this may run any number of times. The order counts: the
// slider is fitted between the play and full screen buttons, and the time label is placed from the
// slider, so each must have its new frame first. Positions inside the bottom bar are in that bar's
// own coordinates.
void VideoPlayerControlView::layoutSubviews() {
  const double W = bounds().size.width;
  const double H = bounds().size.height;
  topBar_->setFrame(ui::Rect::make(0, 0, W, kBarHeight));
  bottomBar_->setFrame(ui::Rect::make(0, H - kBarHeight, W, kBarHeight));
  const ui::Size play = playButton_->frame().size;
  playButton_->setFrame(ui::Rect::make(0, (kBarHeight - play.height) / 2, play.width, play.height));
  pauseButton_->setFrame(playButton_->frame());
  const ui::Size full = fullScreenButton_->frame().size;
  fullScreenButton_->setFrame(ui::Rect::make(W - full.width, (kBarHeight - full.height) / 2, full.width, full.height));
  shrinkScreenButton_->setFrame(fullScreenButton_->frame());
  const double sliderHeight = progressSlider_->frame().size.height;
  const double left = playButton_->frame().maxX();
  // At a width of 320 the play button ends at 40 and the full screen button starts at 280, which
  // leaves the slider 240 wide.
  progressSlider_->setFrame(ui::Rect::make(left, (kBarHeight - sliderHeight) / 2,
                                           fullScreenButton_->frame().minX() - left, sliderHeight));
  const ui::Rect slider = progressSlider_->frame();
  const double labelHeight = timeLabel_->frame().size.height;
  // The label lies under the right half of the slider, 2 above the bar's lower edge. With the
  // slider from 40 to 280 it starts at 160, is 120 wide and has its top at 40 - 2 - 10 = 28.
  timeLabel_->setFrame(ui::Rect::make(slider.midX(), kBarHeight - 2 - labelHeight, slider.size.width / 2, labelHeight));
  indicatorView_->setCenter({W / 2, H / 2});
  playimage_->setFrame(bounds());
  // A fixed 200 by 100 box in the middle: in a view of 320 by 200 its origin is (60, 50).
  showTimeView_->setFrame(ui::Rect::make((W - 200) / 2, (H - 100) / 2, 200, 100));
  timeShowLabel_->setFrame(showTimeView_->bounds());
}

void VideoPlayerControlView::animateShow() {
  if (isBarShowing_) return;
  auto top = topBar_;
  auto bottom = bottomBar_;
  // The fade holds the two bars strongly but the view weakly, so a view released during the fade
  // is not kept alive, and the completion then does nothing.
  std::weak_ptr<ui::View> weak = weak_from_this();
  ui::View::animate(
      kFadeDuration,
      [top, bottom] {
        top->setAlpha(1);
        bottom->setAlpha(1);
      },
      [weak](bool) {
        auto view = std::static_pointer_cast<VideoPlayerControlView>(weak.lock());
        if (!view) return;
        // The flag has to be set before the hide is armed, because autoFadeOutControlBar returns
        // at once while the bars do not count as shown.
        view->isBarShowing_ = true;
        view->autoFadeOutControlBar();
      });
}

// The flag changes in the completion and not here, so isBarShowing still reports true while the
// bars fade out. A hide timer that fires after the bars were hidden by a tap ends at this check.
void VideoPlayerControlView::animateHide() {
  if (!isBarShowing_) return;
  auto top = topBar_;
  auto bottom = bottomBar_;
  std::weak_ptr<ui::View> weak = weak_from_this();
  ui::View::animate(
      kFadeDuration,
      [top, bottom] {
        top->setAlpha(0);
        bottom->setAlpha(0);
      },
      [weak](bool) {
        if (auto view = std::static_pointer_cast<VideoPlayerControlView>(weak.lock())) view->isBarShowing_ = false;
      });
}

void VideoPlayerControlView::autoFadeOutControlBar() {
  if (!isBarShowing_) return;
  // Restarts the delay instead of adding a second timer: armed at 0 s and again at 3 s, the bars
  // hide at 8 s, not at 5 s.
  cancelAutoFadeOutControlBar();
  // The view owns the timer and the timer owns this callback, so a strong pointer here would close
  // a cycle and keep the view alive until the timer let go.
  std::weak_ptr<ui::View> weak = weak_from_this();
  autoHide_ = base::Timer::scheduled(kAutoHideDelay, false, [weak](base::Timer&) {
    auto view = std::static_pointer_cast<VideoPlayerControlView>(weak.lock());
    if (view) view->animateHide();
  });
}

void VideoPlayerControlView::cancelAutoFadeOutControlBar() {
  if (autoHide_) {
    autoHide_->invalidate();
    autoHide_.reset();
  }
}

// A timer that has fired stays in autoHide_, so the pointer alone does not tell whether a hide is
// still to come.
bool VideoPlayerControlView::isAutoFadeOutPending() const { return autoHide_ && autoHide_->isValid(); }

void VideoPlayerControlView::onTap(ui::GestureRecognizer& recognizer) {
  // A recogniser can report several states for one gesture; acting on Ended alone makes one tap
  // toggle the bars once.
  if (recognizer.state() != ui::GestureRecognizerState::Ended) return;
  if (isBarShowing_) {
    animateHide();
  } else {
    animateShow();
  }
}
