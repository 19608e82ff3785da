#pragma once
// The device's video player: a GStreamer playbin that plays the address (http, https or a local
// file) with its sound at the application's output volume, and keeps the last picture it showed
// for the surface. Its pipeline's messages are copied on the threads that post them and read on
// the main run loop.

#include <memory>
#include <string>

#include "media/VideoPlayer.h"

namespace base {
class Timer;
}

namespace media {

class GstVideoPlayer final : public VideoPlayer {
 public:
  // How often the pipeline's messages are read.
  static constexpr double kBusPollInterval = 0.05;
  // The longest the player's end waits (real time) for a state change still under way.
  static constexpr double kTeardownWait = 0.5;

  GstVideoPlayer();
  ~GstVideoPlayer() override;

  void setContentURL(const std::string& url) override;
  void prepareToPlay() override;
  void play() override;
  void pause() override;
  void stop() override;
  double currentPlaybackTime() const override;
  void setCurrentPlaybackTime(double seconds) override;
  VideoFrame currentFrame() const override;

  // The address GStreamer is given for a content address: http(s) and file addresses as they
  // are, a path as a file address; empty for anything else.
  static std::string playableURI(const std::string& url);

 private:
  struct Pipeline;

  void pollBus();
  void teardown();
  void applyVolume();

  std::unique_ptr<Pipeline> pipeline_;
  std::shared_ptr<base::Timer> busTimer_;
  bool stalled_ = false;
  bool wantsPlaying_ = false;
};

}  // namespace media
