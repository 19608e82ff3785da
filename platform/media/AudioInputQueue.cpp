/*
 * Cuts a steady stream of captured sound into buffers the owner supplies. start() gets a capture
 * from the current device, whose thread feeds deliver(); that updates the meter and fills the
 * buffer at the front of enqueued_. mutex_ covers the buffer lists, the meter and the flags, and
 * is released around callbacks and the capture's stop. A stopped queue can be started again, a
 * disposed one cannot.
 */
#include "media/AudioInputQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "media/AudioDevice.h"
#include "media/AudioQueueBuffer.h"

namespace media {

std::unique_ptr<AudioInputQueue> AudioInputQueue::create(const AudioStreamDescription& format,
                                                         InputCallback callback,
                                                         int32_t* status) {
  // Past this check bytesPerPacket is 2 or 4, so the packet counts worked out later never divide
  // by zero.
  if (!format.isSupported()) {
    if (status) *status = kAudioUnsupportedFormat;
    return nullptr;
  }
  if (status) *status = kAudioNoError;
  return std::unique_ptr<AudioInputQueue>(new AudioInputQueue(format, std::move(callback)));
}

AudioInputQueue::AudioInputQueue(const AudioStreamDescription& format, InputCallback callback)
    : format_(format), callback_(std::move(callback)) {}

AudioInputQueue::~AudioInputQueue() { dispose(); }

int32_t AudioInputQueue::setLevelMeteringEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  if (disposed_) return kAudioQueueDisposed;
  meteringEnabled_ = enabled;
  // Clears the last reading, which would otherwise still be reported while metering is off.
  if (!enabled) meter_ = {};
  return kAudioNoError;
}

int32_t AudioInputQueue::currentLevelMeter(AudioQueueLevelMeterState* state) const {
  if (state == nullptr) return kAudioInvalidParameter;
  std::lock_guard lock(mutex_);
  if (disposed_) return kAudioQueueDisposed;
  *state = meter_;
  return kAudioNoError;
}

AudioQueueBuffer* AudioInputQueue::allocateBuffer(uint32_t capacity, int32_t* status) {
  std::lock_guard lock(mutex_);
  if (disposed_ || capacity == 0) {
    if (status) *status = disposed_ ? kAudioQueueDisposed : kAudioInvalidParameter;
    return nullptr;
  }
  // The queue owns the buffer until dispose(). Each is held by its own pointer, so growing the
  // list does not move buffers already handed out.
  buffers_.push_back(
      std::make_unique<AudioQueueBuffer>(static_cast<int>(buffers_.size()), capacity));
  if (status) *status = kAudioNoError;
  return buffers_.back().get();
}

int32_t AudioInputQueue::enqueueBuffer(AudioQueueBuffer* buffer) {
  std::lock_guard lock(mutex_);
  if (disposed_) return kAudioQueueDisposed;
  const bool ours = std::any_of(buffers_.begin(), buffers_.end(),
                                [&](const auto& b) { return b.get() == buffer; });
  // Only addresses are compared, so null or another queue's buffer is refused without being read.
  // So is a buffer still waiting to be filled.
  if (!ours || std::find(enqueued_.begin(), enqueued_.end(), buffer) != enqueued_.end()) {
    return kAudioInvalidBuffer;
  }
  buffer->setByteSize(0);
  enqueued_.push_back(buffer);
  return kAudioNoError;
}

int32_t AudioInputQueue::start() {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return kAudioQueueDisposed;
    if (running_) return kAudioNoError;
  }
  capture_ = AudioDevice::current()->makeCapture(format_);
  // Rounds to whole frames before turning them into bytes: 8000 Hz mono gives 400 frames or 800
  // bytes, 11025 Hz gives 551.25 and so 551 frames.
  const auto piece = static_cast<size_t>(std::lround(kMeterInterval * format_.sampleRate)) *
                     format_.bytesPerFrame;
  if (!capture_ || !capture_->start(piece, [this](const char* b, size_t n) { deliver(b, n); })) {
    capture_.reset();
    return kAudioDeviceUnavailable;
  }
  std::lock_guard lock(mutex_);
  // deliver() ignores pieces until this is set.
  running_ = true;
  return kAudioNoError;
}

bool AudioInputQueue::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

// Called with mutex_ held. Channels are not separated: stereo samples all go into one peak and one
// mean. For 16384 and -32768 the peak is 32768, capped to 1.0, and the average about 0.79.
void AudioInputQueue::updateMeter(const char* bytes, size_t size) {
  const size_t count = size / 2;
  if (count == 0) return;
  double sumSquares = 0;
  int peak = 0;
  for (size_t i = 0; i < count; ++i) {
    int16_t sample;
    std::memcpy(&sample, bytes + 2 * i, 2);
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    const int magnitude = std::abs(static_cast<int>(sample));
    peak = std::max(peak, magnitude);
    sumSquares += static_cast<double>(sample) * sample;
  }
  meter_.peakPower = std::min(1.0f, static_cast<float>(peak) / 32767.0f);
  meter_.averagePower =
      std::min(1.0f, static_cast<float>(std::sqrt(sumSquares / count) / 32767.0));
}

void AudioInputQueue::deliver(const char* bytes, size_t size) {
  std::unique_lock lock(mutex_);
  if (!running_) return;
  if (meteringEnabled_) updateMeter(bytes, size);
  // A piece may span buffers. With 1000-byte buffers and 800-byte pieces, the second piece puts
  // 200 bytes into the first buffer, hands it over, and puts 600 into the next.
  while (size > 0 && running_ && !enqueued_.empty()) {
    AudioQueueBuffer* buffer = enqueued_.front();
    const size_t room = buffer->capacity() - buffer->byteSize();
    const size_t n = std::min(room, size);
    std::memcpy(buffer->data() + buffer->byteSize(), bytes, n);
    buffer->setByteSize(static_cast<uint32_t>(buffer->byteSize() + n));
    bytes += n;
    size -= n;
    if (buffer->byteSize() == buffer->capacity()) {
      // Taken off the list before the callback, so that the callback can enqueue the same buffer
      // again.
      enqueued_.pop_front();
      const uint32_t packets = buffer->byteSize() / format_.bytesPerPacket;
      // The callback may call back into the queue, which takes mutex_. The loop then checks
      // running_ and enqueued_ afresh, since both may have changed.
      lock.unlock();
      if (callback_) callback_(*this, *buffer, packets);
      lock.lock();
    }
  }
  // With no buffer enqueued the rest of the piece is lost, as on a queue that ran dry.
}

int32_t AudioInputQueue::stop(bool immediate) {
  std::unique_ptr<AudioCapture> capture;
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return kAudioQueueDisposed;
    if (!running_) return kAudioNoError;
    // The capture is stopped outside the lock, because a piece still being delivered needs mutex_
    // to finish.
    capture = std::move(capture_);
  }
  // After this no piece arrives any more.
  if (capture) capture->stop();
  AudioQueueBuffer* partial = nullptr;
  {
    std::lock_guard lock(mutex_);
    running_ = false;
    if (!immediate && !enqueued_.empty() && enqueued_.front()->byteSize() > 0) {
      partial = enqueued_.front();
      enqueued_.pop_front();
    }
    // These buffers stay enqueued, emptied, and are filled first if the queue starts again.
    for (auto* buffer : enqueued_) buffer->setByteSize(0);
  }
  if (partial && callback_) callback_(*this, *partial, partial->byteSize() / format_.bytesPerPacket);
  return kAudioNoError;
}

void AudioInputQueue::dispose() {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return;
  }
  // Must come before disposed_ is set, since stop() returns early on a disposed queue.
  stop(true);
  std::lock_guard lock(mutex_);
  disposed_ = true;
  enqueued_.clear();
  buffers_.clear();
}

}  // namespace media
