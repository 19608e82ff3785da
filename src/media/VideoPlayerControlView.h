#pragma once
// The controls over the video player's picture: a clear top bar and a translucent bottom bar
// (play and pause, the progress slider, the time, full screen and back to the small screen),
// a back button for full screen, a loading indicator, a preview picture and a time box for
// seeking by swipe. It lays itself out for any size; a tap fades the two bars out or in, and
// once shown they hide by themselves 5 s later. The player wires the controls.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/View.h"

namespace base {
class Timer;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class Image;
class ImageView;
class Label;
class Slider;
}  // namespace ui

class VideoPlayerControlView : public ui::View {
 public:
  static constexpr double kBarHeight = 40;
  static constexpr double kFadeDuration = 0.3;
  static constexpr double kAutoHideDelay = 5;

  VideoPlayerControlView();
  explicit VideoPlayerControlView(const ui::Rect& frame);
  ~VideoPlayerControlView() override;

  // The bundle picture of a name (the name as it is); none for no name.
  static std::shared_ptr<ui::Image> videoImageName(const std::string& name);

  const std::shared_ptr<ui::View>& topBar();
  const std::shared_ptr<ui::View>& bottomBar();
  const std::shared_ptr<ui::Button>& playButton();
  const std::shared_ptr<ui::Button>& pauseButton();
  const std::shared_ptr<ui::Button>& fullScreenButton();
  const std::shared_ptr<ui::Button>& shrinkScreenButton();
  const std::shared_ptr<ui::Slider>& progressSlider();
  const std::shared_ptr<ui::Label>& timeLabel();
  const std::shared_ptr<ui::Button>& backButton();
  const std::shared_ptr<ui::ActivityIndicatorView>& indicatorView();
  const std::shared_ptr<ui::ImageView>& playimage();
  const std::shared_ptr<ui::View>& showTimeView();
  const std::shared_ptr<ui::Label>& timeShowLabel();
  // Never made: it stays empty.
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  bool isBarShowing() const { return isBarShowing_; }

  // Fades the bars in (while not shown), then counts them shown and arms the delayed hide.
  void animateShow();
  // Fades the bars out (while shown), then counts them hidden.
  void animateHide();
  // While shown: drops any pending hide and hides 5 s from now.
  void autoFadeOutControlBar();
  void cancelAutoFadeOutControlBar();
  void onTap(ui::GestureRecognizer& recognizer);
  // Whether a delayed hide is pending.
  bool isAutoFadeOutPending() const;

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::View> topBar_;
  std::shared_ptr<ui::View> bottomBar_;
  std::shared_ptr<ui::Button> playButton_;
  std::shared_ptr<ui::Button> pauseButton_;
  std::shared_ptr<ui::Button> fullScreenButton_;
  std::shared_ptr<ui::Button> shrinkScreenButton_;
  std::shared_ptr<ui::Slider> progressSlider_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::ActivityIndicatorView> indicatorView_;
  std::shared_ptr<ui::ImageView> playimage_;
  std::shared_ptr<ui::View> showTimeView_;
  std::shared_ptr<ui::Label> timeShowLabel_;
  std::shared_ptr<ui::Button> closeButton_;
  bool isBarShowing_ = false;
  std::shared_ptr<base::Timer> autoHide_;
};
