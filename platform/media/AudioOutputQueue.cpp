/*
 * Passes buffers to the device's output and returns each to the owner once played. Buffers
 * enqueued early sit in waiting_ until start() sends them; later ones go straight through send().
 * mutex_ guards the state, while callbackMutex_ is held during a callback so that stop() can wait
 * for it. A queue runs once: after stop() it neither starts nor takes buffers.
 */
#include "media/AudioOutputQueue.h"

#include <algorithm>
#include <thread>

#include "media/AudioDevice.h"
#include "media/AudioQueueBuffer.h"

namespace media {

namespace {
// The queue whose callback is running on this thread, which lets stop() tell that it was called
// from inside it.
thread_local const AudioOutputQueue* tInCallback = nullptr;
}

std::unique_ptr<AudioOutputQueue> AudioOutputQueue::create(const AudioStreamDescription& format,
                                                           OutputCallback callback,
                                                           int32_t* status) {
  if (!format.isSupported()) {
    if (status) *status = kAudioUnsupportedFormat;
    return nullptr;
  }
  if (status) *status = kAudioNoError;
  return std::unique_ptr<AudioOutputQueue>(new AudioOutputQueue(format, std::move(callback)));
}

AudioOutputQueue::AudioOutputQueue(const AudioStreamDescription& format, OutputCallback callback)
    : format_(format), callback_(std::move(callback)) {}

AudioOutputQueue::~AudioOutputQueue() { dispose(); }

AudioQueueBuffer* AudioOutputQueue::allocateBuffer(uint32_t capacity, int32_t* status) {
  std::lock_guard lock(mutex_);
  if (disposed_ || capacity == 0) {
    if (status) *status = disposed_ ? kAudioQueueDisposed : kAudioInvalidParameter;
    return nullptr;
  }
  buffers_.push_back(
      std::make_unique<AudioQueueBuffer>(static_cast<int>(buffers_.size()), capacity));
  if (status) *status = kAudioNoError;
  return buffers_.back().get();
}

// Copies the bytes, so later changes to the buffer are not heard. The output must not run the
// report from within play(): the report locks mutex_, which is already held here.
int32_t AudioOutputQueue::send(AudioQueueBuffer* buffer) {
  // Called with mutex_ held and the output running.
  std::string bytes(buffer->data(), buffer->byteSize());
  // Held weakly, so a report that comes after the queue is gone finds no mutex and returns before
  // using `this`.
  std::weak_ptr<std::mutex> guard = callbackMutex_;
  output_->play(std::move(bytes), [this, buffer, guard] {
    auto callbackMutex = guard.lock();
    if (!callbackMutex) return;
    std::lock_guard callbackLock(*callbackMutex);
    {
      std::lock_guard lock(mutex_);
      // stop() clears running_ before waiting for the callback mutex, so a report that gets the
      // mutex afterwards ends here.
      if (!running_) return;
    }
    tInCallback = this;
    // mutex_ is free by now, so the callback can refill the buffer and enqueue it again.
    if (callback_) callback_(*this, *buffer);
    tInCallback = nullptr;
  });
  return kAudioNoError;
}

int32_t AudioOutputQueue::enqueueBuffer(AudioQueueBuffer* buffer) {
  std::lock_guard lock(mutex_);
  if (disposed_) return kAudioQueueDisposed;
  const bool ours = std::any_of(buffers_.begin(), buffers_.end(),
                                [&](const auto& b) { return b.get() == buffer; });
  if (!ours) return kAudioInvalidBuffer;
  if (stopped_) return kAudioQueueDisposed;
  if (!running_) {
    // Only the pointer is kept; the bytes are read when start() sends the buffer.
    waiting_.push_back(buffer);
    return kAudioNoError;
  }
  return send(buffer);
}

int32_t AudioOutputQueue::start() {
  std::shared_ptr<AudioOutput> output = AudioDevice::current()->makeOutput(format_);
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return kAudioQueueDisposed;
    if (running_) return kAudioNoError;
    if (stopped_) return kAudioDeviceUnavailable;
  }
  if (!output || !output->start()) return kAudioDeviceUnavailable;
  std::lock_guard lock(mutex_);
  output_ = std::move(output);
  running_ = true;
  // Sent under the same lock that sets running_, so no buffer enqueued meanwhile can get ahead of
  // the waiting ones.
  for (auto* buffer : waiting_) send(buffer);
  waiting_.clear();
  return kAudioNoError;
}

bool AudioOutputQueue::isRunning() const {
  std::lock_guard lock(mutex_);
  return running_;
}

int32_t AudioOutputQueue::stop() {
  std::shared_ptr<AudioOutput> output;
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return kAudioQueueDisposed;
    running_ = false;
    stopped_ = true;
    waiting_.clear();
    output = std::move(output_);
  }
  // Inside the callback this thread already holds the callback mutex, and a std::mutex must not be
  // locked twice by one thread.
  if (tInCallback != this) {
    // Waits for a callback under way, so that none runs after the return.
    std::lock_guard callbackLock(*callbackMutex_);
  }
  if (output) output->stop();
  return kAudioNoError;
}

void AudioOutputQueue::dispose() {
  {
    std::lock_guard lock(mutex_);
    if (disposed_) return;
  }
  stop();
  std::lock_guard lock(mutex_);
  disposed_ = true;
  buffers_.clear();
}

}  // namespace media
