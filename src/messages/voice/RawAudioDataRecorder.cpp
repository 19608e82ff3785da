/*
 * Captures sound through an input queue and passes each filled buffer to an Encapsulator.
 * StartRecord() prepares the writer, opens the queue, hands it the buffers and starts it; from
 * then on MyInputBufferHandler() forwards the samples and returns each buffer for reuse.
 * StopRecord() takes this down in the opposite order, so that the last samples still reach the
 * writer. The functions share their state through the RawAudioDataRecorder passed to them, and
 * lastStatus keeps the latest queue result.
 */
#include "messages/voice/RawAudioDataRecorder.h"

#include <cmath>

#include <fmt/format.h>

#include "base/Log.h"
#include "media/AudioInputQueue.h"
#include "media/AudioQueueBuffer.h"
#include "messages/voice/Encapsulator.h"

RawAudioDataRecorder::RawAudioDataRecorder() = default;

RawAudioDataRecorder::~RawAudioDataRecorder() {
  // The queue goes first, since its callback uses the encapsulator.
  if (queue) queue->dispose();
  queue.reset();
  encapsulator.reset();
}

// Turns a duration into bytes. At 8000 Hz with 2 bytes per frame, 0.5 seconds are 4000 frames or
// 8000 bytes. Without a fixed frame size it counts packets instead.
int ComputeRecordBufferSize(const RawAudioDataRecorder& recorder,
                            const media::AudioStreamDescription& format, float seconds) {
  const auto frames = static_cast<int>(std::ceil(seconds * format.sampleRate));
  if (format.bytesPerFrame > 0) return frames * static_cast<int>(format.bytesPerFrame);
  int packetSize = static_cast<int>(format.bytesPerPacket);
  // Zero means that the packet size varies, so the largest size the queue can deliver is used;
  // without a queue the result is 0.
  if (packetSize == 0) {
    if (!recorder.queue) {
      base::log::line(fmt::format("ComputeRecordBufferSize error:{}",
                                  static_cast<long>(media::kAudioInvalidParameter)));
      return 0;
    }
    packetSize = static_cast<int>(recorder.queue->maximumOutputPacketSize());
  }
  int packets = format.framesPerPacket > 0 ? frames / static_cast<int>(format.framesPerPacket)
                                           : frames;
  // A short duration may not fill a packet: 80 frames at 160 per packet divide to 0, yet the
  // buffer must hold one.
  if (packets == 0) packets = 1;
  return packets * packetSize;
}

void MyInputBufferHandler(RawAudioDataRecorder& recorder, media::AudioInputQueue& queue,
                          media::AudioQueueBuffer& buffer, uint32_t packetCount) {
  if (packetCount > 0 && recorder.encapsulator) {
    // The samples are handed on before the buffer is queued again, since the queue may then
    // overwrite them.
    recorder.encapsulator->inputPCMDataFromBuffer(buffer.data(), buffer.byteSize());
    recorder.recordPacket += packetCount;
  }
  // After StopRecord() has cleared running, a buffer that still arrives is forwarded but not given
  // back.
  if (recorder.running) {
    const int32_t status = queue.enqueueBuffer(&buffer);
    if (status != media::kAudioNoError) {
      base::log::line(fmt::format("MyInputBufferHandler error:{}", static_cast<long>(status)));
    }
  }
}

bool StartRecord(RawAudioDataRecorder& recorder, std::shared_ptr<Encapsulator> encapsulator) {
  recorder.encapsulator = std::move(encapsulator);
  // Comes before the queue is created, because the writer drops samples until it has been
  // prepared.
  if (recorder.encapsulator) recorder.encapsulator->prepareForEncapsulating();

  recorder.recordFormat = media::AudioStreamDescription{};
  recorder.recordPacket = 0;
  int32_t status = 0;
  if (recorder.queue) recorder.queue->dispose();
  // The callback holds the recorder by reference, so the recorder must stay in place for as long
  // as the queue exists.
  recorder.queue = media::AudioInputQueue::create(
      recorder.recordFormat,
      [&recorder](media::AudioInputQueue& queue, media::AudioQueueBuffer& buffer,
                  uint32_t packets) { MyInputBufferHandler(recorder, queue, buffer, packets); },
      &status);
  recorder.lastStatus = status;
  if (!recorder.queue) {
    base::log::line(
        fmt::format("StartRecord error:{} when AudioQueueNewInput ", static_cast<long>(status)));
    return false;
  }
  // The format the queue reports replaces the requested one, and the buffer size below is computed
  // from it.
  recorder.recordFormat = recorder.queue->streamDescription();

  status = recorder.queue->setLevelMeteringEnabled(true);
  recorder.lastStatus = status;
  // Only logged: recording goes on without level metering.
  if (status != media::kAudioNoError) {
    base::log::line(fmt::format("StartRecord error:{} when AudioQueueGetProperty LevelMetering",
                                static_cast<long>(status)));
  }

  const int bufferBytes =
      ComputeRecordBufferSize(recorder, recorder.recordFormat, RawAudioDataRecorder::kBufferSeconds);
  for (auto*& buffer : recorder.buffers) {
    buffer = recorder.queue->allocateBuffer(static_cast<uint32_t>(bufferBytes), &status);
    if (status == media::kAudioNoError) status = recorder.queue->enqueueBuffer(buffer);
    recorder.lastStatus = status;
    if (status != media::kAudioNoError) {
      base::log::line(
          fmt::format("StartRecord error:{} alloc and enqueue buffer", static_cast<long>(status)));
    }
  }

  // Set before start(), because a buffer may arrive before that call returns and would not be
  // queued again while running is false.
  recorder.running = true;
  status = recorder.queue->start();
  recorder.lastStatus = status;
  if (status != media::kAudioNoError) {
    base::log::line(fmt::format("StartRecord error:{}", static_cast<long>(status)));
    recorder.running = false;
    return false;
  }
  return true;
}

// The order matters: the queue is stopped while the writer still accepts samples, and only then is
// the writer told that no more will come. The other way round, sound delivered during the stop
// would be dropped.
void StopRecord(RawAudioDataRecorder& recorder) {
  recorder.running = false;
  if (recorder.queue) {
    // A stop keeps the sound captured so far; after a cancel it is dropped.
    const bool cancelled = recorder.encapsulator && recorder.encapsulator->isCanceled();
    const int32_t status = recorder.queue->stop(cancelled);
    recorder.lastStatus = status;
    if (status != media::kAudioNoError) {
      base::log::line(fmt::format("StopRecord error:{}", static_cast<long>(status)));
    }
    recorder.queue->dispose();
    recorder.queue.reset();
    for (auto*& buffer : recorder.buffers) buffer = nullptr;
  }
  if (recorder.encapsulator) {
    // The false does not undo an earlier cancel, which the writer keeps. Releasing the writer
    // afterwards means that a repeated StopRecord() does not stop it twice.
    recorder.encapsulator->stopEncapsulating(false);
    recorder.encapsulator.reset();
  }
}
