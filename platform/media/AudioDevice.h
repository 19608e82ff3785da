#pragma once
// The sound device behind the audio queues: a capture stream that hands over pieces of sound
// as they are recorded and an output stream that plays pieces in order and reports each one
// played. The sound server's is the default; tests install a file-backed one on the process
// clock.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "media/AudioStreamDescription.h"

namespace media {

class AudioCapture {
 public:
  using Deliver = std::function<void(const char* bytes, size_t size)>;
  virtual ~AudioCapture() = default;

  // Starts recording: `deliver` gets every `pieceBytes` of sound as they are captured, on the
  // capture's own thread. False when nothing can be captured (no sound server, no input).
  virtual bool start(size_t pieceBytes, Deliver deliver) = 0;
  // Stops at once. Once it returns, `deliver` runs no more (called from inside `deliver`, no
  // later piece follows the running one).
  virtual void stop() = 0;
};

class AudioOutput {
 public:
  using Played = std::function<void()>;
  virtual ~AudioOutput() = default;

  // False when nothing can be played (no sound server).
  virtual bool start() = 0;
  // Plays the bytes after every piece given before; `played` runs on the output's own thread
  // once they have been played.
  virtual void play(std::string bytes, Played played) = 0;
  // Stops at once: pieces not yet played are dropped and their `played` never runs. Once it
  // returns no `played` runs any more (called from inside `played`, none follows).
  virtual void stop() = 0;
};

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  virtual std::unique_ptr<AudioCapture> makeCapture(const AudioStreamDescription& format) = 0;
  virtual std::unique_ptr<AudioOutput> makeOutput(const AudioStreamDescription& format) = 0;

  // The device of the process: the sound server's unless another was installed.
  static std::shared_ptr<AudioDevice> current();
  // Installs a device for the streams made from now on; nullptr goes back to the sound server.
  static void install(std::shared_ptr<AudioDevice> device);
};

}  // namespace media
