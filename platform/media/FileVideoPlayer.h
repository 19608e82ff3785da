#pragma once
// A video player for tests, timed on the process clock. Its "video" is a description file (a
// JSON object: "duration" in seconds, "width" and "height" of its pictures, "color" as three
// numbers 0 ... 255): preparing reads it, and once read the player is playable, knows its
// length and is ready for display; a file that cannot be read leaves it unknown. Playing moves
// the position with the clock and stops at the end. A test can make it stall or resume.

#include <memory>
#include <string>

#include "media/VideoPlayer.h"

namespace base {
class Timer;
}

namespace media {

class FileVideoPlayer final : public VideoPlayer {
 public:
  FileVideoPlayer() = default;
  ~FileVideoPlayer() override;

  void setContentURL(const std::string& url) override;
  void prepareToPlay() override;
  void play() override;
  void pause() override;
  void stop() override;
  double currentPlaybackTime() const override;
  void setCurrentPlaybackTime(double seconds) override;
  VideoFrame currentFrame() const override;

  // The network holds back (playback waits, stalled) or gives the rest (playable again).
  void stall();
  void resume();
  bool isPrepared() const { return prepared_; }

 private:
  // The position kept while not moving, and the clock when it last started moving.
  void freezePosition();
  void scheduleEnd();
  void cancelEnd();

  bool prepared_ = false;
  bool stalled_ = false;
  int width_ = 0;
  int height_ = 0;
  unsigned char color_[3] = {0, 0, 0};
  double length_ = 0;
  double position_ = 0;
  double movingSince_ = -1;
  std::shared_ptr<base::Timer> end_;
};

}  // namespace media
