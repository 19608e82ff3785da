#pragma once
// An inline video player with its own control bar, laid into a screen at a frame: play and
// pause, a progress slider with the elapsed and total time, full screen by turning the view a
// quarter turn over the whole screen (with a back button), a loading indicator, a preview
// picture until playback starts, and swipes on the video: up and down change the volume, left
// and right seek while a time box shows the position.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ui/GestureRecognizer.h"
#include "ui/Geometry.h"

namespace base {
class Timer;
}
namespace media {
class VideoPlayer;
}
namespace ui {
class ImageView;
class PanGestureRecognizer;
class Slider;
class View;
}  // namespace ui

class VideoPlayerControlView;

class VideoPlayerController : public ui::GestureRecognizerDelegate,
                              public std::enable_shared_from_this<VideoPlayerController> {
 public:
  enum Direction : int64_t { DirectionNone = 0, DirectionUp = 1, DirectionDown = 2, DirectionRight = 3, DirectionLeft = 4 };

  static constexpr double kDisplayInterval = 0.2;
  static constexpr double kSwipeThreshold = 20;
  static constexpr double kDirectionRatio = 5;
  static constexpr double kVolumeStep = 0.02;
  static constexpr double kSeekStepShare = 0.001;
  static constexpr double kFullScreenDuration = 0.3;
  // How often the picture is taken from the player while it plays.
  static constexpr double kFrameInterval = 1.0 / 25;

  // A player over a new platform player, its view at `frame` in the host's coordinates.
  static std::shared_ptr<VideoPlayerController> initWithFrame(const ui::Rect& frame);
  explicit VideoPlayerController(const ui::Rect& frame);
  ~VideoPlayerController() override;

  // The video surface the host places.
  const std::shared_ptr<ui::View>& view() const { return view_; }
  const std::shared_ptr<media::VideoPlayer>& player() const { return player_; }
  const std::shared_ptr<VideoPlayerControlView>& videoControl();
  const std::shared_ptr<ui::View>& movieBackgroundView();
  // The picture the player shows.
  const std::shared_ptr<ui::ImageView>& surface() const { return surface_; }
  bool isFullscreenMode() const { return isFullscreenMode_; }
  ui::Rect originFrame() const { return originFrame_; }
  bool isDurationTimerRunning() const;
  double second = 0;
  int64_t direction = DirectionNone;
  void setDimissCompleteBlock(std::function<void()> block) { dimissCompleteBlock_ = std::move(block); }

  // Stops what plays, takes the address and prepares it; playback waits for play.
  void setContentURL(const std::string& url);
  void setFrame(const ui::Rect& frame);
  void dismiss();
  void closeButtonClick() { dismiss(); }
  void stopPlayer();
  void fadeDismissControl();

  // ---- The bar's controls ----
  void playButtonClick();
  void pauseButtonClick();
  void backButtonClick() { shrinkScreenButtonClick(); }
  void fullScreenButtonClick();
  void shrinkScreenButtonClick();
  void progressSliderTouchBegan(ui::Slider& slider);
  void progressSliderValueChanged(ui::Slider& slider);
  void progressSliderTouchEnded(ui::Slider& slider);

  // ---- Swipes on the video ----
  void handleSwipe(ui::GestureRecognizer& recognizer);
  // The direction of the pan so far: the one already found, else one read from the movement.
  int64_t determineCameraDirectionIfNeeded(ui::Point translation);
  void setPlaySecond();
  // "hh:mm:ss" of whole seconds.
  static std::string secondTimeChange(double seconds);

  // ---- Display ----
  void setTimeLabelValues(double currentTime, double totalTime);
  void setProgressSliderMaxMinValues();
  void monitorVideoPlayback();
  void startDurationTimer();
  void stopDurationTimer();

  // ---- The player's notifications ----
  void onMPMoviePlayerPlaybackStateDidChangeNotification();
  void onMPMoviePlayerLoadStateDidChangeNotification();
  void onMPMoviePlayerReadyForDisplayDidChangeNotification();
  void onMPMovieDurationAvailableNotification();

 private:
  void configObserver();
  void cancelObserver();
  void configControlAction();
  void showFrame();
  void startFrameTimer();
  void stopFrameTimer();
  bool isPlaying() const;

  std::shared_ptr<media::VideoPlayer> player_;
  std::shared_ptr<ui::View> view_;
  std::shared_ptr<ui::ImageView> surface_;
  std::shared_ptr<VideoPlayerControlView> videoControl_;
  std::shared_ptr<ui::View> movieBackgroundView_;
  std::shared_ptr<ui::PanGestureRecognizer> swipe_;
  bool isFullscreenMode_ = false;
  ui::Rect originFrame_;
  std::shared_ptr<base::Timer> durationTimer_;
  std::shared_ptr<base::Timer> frameTimer_;
  std::function<void()> dimissCompleteBlock_;
  bool observing_ = false;
};
