#pragma once
// The capture side of a recording: an input queue of three half-second buffers whose samples go
// to the voice file writer. A plain record with free functions.

#include <atomic>
#include <cstdint>
#include <memory>

#include "media/AudioStreamDescription.h"

namespace media {
class AudioInputQueue;
class AudioQueueBuffer;
}  // namespace media

class Encapsulator;

struct RawAudioDataRecorder {
  static constexpr int kBufferCount = 3;
  static constexpr float kBufferSeconds = 0.5f;

  RawAudioDataRecorder();
  ~RawAudioDataRecorder();
  RawAudioDataRecorder(const RawAudioDataRecorder&) = delete;
  RawAudioDataRecorder& operator=(const RawAudioDataRecorder&) = delete;

  std::unique_ptr<media::AudioInputQueue> queue;
  media::AudioQueueBuffer* buffers[kBufferCount] = {};
  int64_t recordPacket = 0;
  media::AudioStreamDescription recordFormat;
  std::atomic<bool> running{false};
  int32_t lastStatus = 0;
  std::shared_ptr<Encapsulator> encapsulator;
};

// Starts capturing into the writer (which first writes its header pages); false when the queue
// cannot be made or started.
bool StartRecord(RawAudioDataRecorder& recorder, std::shared_ptr<Encapsulator> encapsulator);
// Ends the capture: the samples captured into a buffer not yet full go to the writer unless the
// recording was cancelled; the writer is told that no more samples come and let go.
void StopRecord(RawAudioDataRecorder& recorder);
// The queue's input callback: hands a full buffer to the writer and enqueues it again.
void MyInputBufferHandler(RawAudioDataRecorder& recorder, media::AudioInputQueue& queue,
                          media::AudioQueueBuffer& buffer, uint32_t packetCount);
// Bytes of a buffer that holds `seconds` of sound in the format.
int ComputeRecordBufferSize(const RawAudioDataRecorder& recorder,
                            const media::AudioStreamDescription& format, float seconds);
