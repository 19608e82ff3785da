#pragma once
// Records sound into buffers the owner enqueues: each buffer, once full, is handed to the input
// callback on the queue's own thread, and then belongs to the owner until enqueued again. A
// level meter follows the sound captured (fresh every 0.05 s of sound).

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "media/AudioStreamDescription.h"

namespace media {

class AudioCapture;
class AudioQueueBuffer;

struct AudioQueueLevelMeterState {
  float averagePower = 0;  // root mean square of the samples, 0 to 1
  float peakPower = 0;     // largest magnitude, 0 to 1
};

class AudioInputQueue {
 public:
  // The queue, a full buffer (its byteSize() bytes hold sound) and its packet count.
  using InputCallback = std::function<void(AudioInputQueue&, AudioQueueBuffer&, uint32_t packets)>;

  // Seconds of sound between two updates of the meter, and the piece the device hands over.
  static constexpr double kMeterInterval = 0.05;

  // A queue for the format on the current device; nullptr with *status set when the format is
  // not one the device records.
  static std::unique_ptr<AudioInputQueue> create(const AudioStreamDescription& format,
                                                 InputCallback callback, int32_t* status);
  ~AudioInputQueue();

  const AudioStreamDescription& streamDescription() const { return format_; }
  // The largest packet the queue hands over (one frame of the format).
  uint32_t maximumOutputPacketSize() const { return format_.bytesPerPacket; }

  int32_t setLevelMeteringEnabled(bool enabled);
  // The meter of the last piece captured (zero while metering is off or before any sound).
  int32_t currentLevelMeter(AudioQueueLevelMeterState* state) const;

  AudioQueueBuffer* allocateBuffer(uint32_t capacity, int32_t* status);
  // Hands the buffer to the queue to be filled.
  int32_t enqueueBuffer(AudioQueueBuffer* buffer);

  // kAudioDeviceUnavailable when the device cannot record.
  int32_t start();
  // Ends the recording. An immediate stop drops what was captured into a buffer not yet full;
  // otherwise that part-filled buffer is handed to the callback (on the calling thread) before
  // the stop returns. No callback runs after the return.
  int32_t stop(bool immediate);
  bool isRunning() const;
  // Stops at once and frees the buffers; the queue takes nothing more.
  void dispose();

 private:
  AudioInputQueue(const AudioStreamDescription& format, InputCallback callback);
  void deliver(const char* bytes, size_t size);
  void updateMeter(const char* bytes, size_t size);

  AudioStreamDescription format_;
  InputCallback callback_;
  std::unique_ptr<AudioCapture> capture_;

  mutable std::mutex mutex_;
  std::vector<std::unique_ptr<AudioQueueBuffer>> buffers_;
  std::deque<AudioQueueBuffer*> enqueued_;
  bool meteringEnabled_ = false;
  AudioQueueLevelMeterState meter_;
  bool running_ = false;
  bool disposed_ = false;
};

}  // namespace media
