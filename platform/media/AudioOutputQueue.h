#pragma once
// Plays buffers the owner enqueues, in order; when one has been played the output callback gets
// it back on the queue's own thread. Buffers enqueued before start wait for it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "media/AudioStreamDescription.h"

namespace media {

class AudioOutput;
class AudioQueueBuffer;

class AudioOutputQueue {
 public:
  using OutputCallback = std::function<void(AudioOutputQueue&, AudioQueueBuffer&)>;

  // nullptr with *status set when the format is not one the device plays.
  static std::unique_ptr<AudioOutputQueue> create(const AudioStreamDescription& format,
                                                  OutputCallback callback, int32_t* status);
  ~AudioOutputQueue();

  const AudioStreamDescription& streamDescription() const { return format_; }

  AudioQueueBuffer* allocateBuffer(uint32_t capacity, int32_t* status);
  // Plays the buffer's byteSize() bytes after those enqueued before.
  int32_t enqueueBuffer(AudioQueueBuffer* buffer);

  // kAudioDeviceUnavailable when the device cannot play.
  int32_t start();
  // Stops at once: buffers not yet played are dropped without a callback. No callback runs
  // after the return (called from inside the callback, none follows it).
  int32_t stop();
  bool isRunning() const;
  // Stops and frees the buffers; the queue takes nothing more.
  void dispose();

 private:
  AudioOutputQueue(const AudioStreamDescription& format, OutputCallback callback);
  int32_t send(AudioQueueBuffer* buffer);

  AudioStreamDescription format_;
  OutputCallback callback_;

  mutable std::mutex mutex_;
  std::shared_ptr<AudioOutput> output_;
  std::vector<std::unique_ptr<AudioQueueBuffer>> buffers_;
  std::vector<AudioQueueBuffer*> waiting_;  // enqueued before start
  bool running_ = false;
  bool stopped_ = false;
  bool disposed_ = false;
  // Guards callbacks against a stop: a played report runs only while the queue runs.
  std::shared_ptr<std::mutex> callbackMutex_ = std::make_shared<std::mutex>();
};

}  // namespace media
