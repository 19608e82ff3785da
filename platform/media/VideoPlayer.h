#pragma once
// A player of one video, from an address or a file: it loads when asked to prepare (or to play),
// plays, pauses, stops and seeks, and tells what changed through notifications posted on the
// main queue with the player as their object. Its current picture is there for a surface to
// show. The device's player plays through GStreamer; tests make a file-backed one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace media {

enum class MoviePlaybackState : int64_t {
  Stopped = 0,
  Playing = 1,
  Paused = 2,
  Interrupted = 3,
  SeekingForward = 4,
  SeekingBackward = 5,
};

// Load states (bits, combined with |).
enum MovieLoadState : unsigned {
  MovieLoadStateUnknown = 0,
  MovieLoadStatePlayable = 1u << 0,
  MovieLoadStatePlaythroughOK = 1u << 1,
  MovieLoadStateStalled = 1u << 2,
};

// One picture of the video: packed RGB rows, 3 bytes a pixel.
struct VideoFrame {
  int width = 0;
  int height = 0;
  std::string rgb;
  bool isEmpty() const { return width <= 0 || height <= 0 || rgb.empty(); }
};

class VideoPlayer : public std::enable_shared_from_this<VideoPlayer> {
 public:
  static constexpr const char* kPlaybackStateDidChangeNotification = "VideoPlayerPlaybackStateDidChange";
  static constexpr const char* kLoadStateDidChangeNotification = "VideoPlayerLoadStateDidChange";
  static constexpr const char* kReadyForDisplayDidChangeNotification = "VideoPlayerReadyForDisplayDidChange";
  static constexpr const char* kDurationAvailableNotification = "VideoPlayerDurationAvailable";

  using Factory = std::function<std::shared_ptr<VideoPlayer>()>;
  // A new player from the factory set for the process, else the device's.
  static std::shared_ptr<VideoPlayer> create();
  // Tests hand in their players here; an empty factory goes back to the device's.
  static void setFactory(Factory factory);

  virtual ~VideoPlayer() = default;

  // Stops what plays and takes the address (http(s), file:// or a path); nothing loads yet.
  virtual void setContentURL(const std::string& url) = 0;
  const std::string& contentURL() const { return contentURL_; }
  virtual void prepareToPlay() = 0;
  // Prepares first when needed.
  virtual void play() = 0;
  virtual void pause() = 0;
  // Back to the start, not playing.
  virtual void stop() = 0;
  // Seconds from the start.
  virtual double currentPlaybackTime() const = 0;
  // Kept within 0 ... the duration once it is known.
  virtual void setCurrentPlaybackTime(double seconds) = 0;
  // The video's length in seconds; 0 while not known.
  double duration() const { return duration_; }
  MoviePlaybackState playbackState() const { return playbackState_; }
  unsigned loadState() const { return loadState_; }
  bool readyForDisplay() const { return readyForDisplay_; }
  // The picture at the current position; empty before the first one.
  virtual VideoFrame currentFrame() const = 0;

 protected:
  // Each posts its notification when the value changed (the duration once, when it comes).
  void setPlaybackState(MoviePlaybackState state);
  void setLoadState(unsigned state);
  void setReadyForDisplay(bool ready);
  void setDuration(double seconds);
  // Back to nothing loaded, without notifications (a new address).
  void resetState();

  std::string contentURL_;

 private:
  void post(const char* name);

  MoviePlaybackState playbackState_ = MoviePlaybackState::Stopped;
  unsigned loadState_ = MovieLoadStateUnknown;
  bool readyForDisplay_ = false;
  double duration_ = 0;
};

}  // namespace media
