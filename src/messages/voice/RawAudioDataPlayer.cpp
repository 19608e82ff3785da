/*
 * Feeds decoded samples to an output queue through a fixed set of buffers.
 * inputNewDataFromBuffer() appends to mPcmData_ and starts an idle buffer; each finished buffer
 * comes back through outputCallback() and takes the next piece in readPCMAndPlay(). synlock_
 * guards the samples, the read position and the idle list, and the end is posted only after it is
 * released. stopped_ is never cleared, so a player serves one playback.
 */
#include "messages/voice/RawAudioDataPlayer.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "media/AudioOutputQueue.h"
#include "media/AudioQueueBuffer.h"

RawAudioDataPlayer::RawAudioDataPlayer() = default;

// The output callback captures this, so the queue must be gone before the members are destroyed.
RawAudioDataPlayer::~RawAudioDataPlayer() { stopPlay(); }

void RawAudioDataPlayer::initAudio() {
  int32_t status = 0;
  audioQueue_ = media::AudioOutputQueue::create(
      audioDescription_,
      [this](media::AudioOutputQueue&, media::AudioQueueBuffer& buffer) {
        outputCallback(buffer);
      },
      &status);
  // Without a queue each slot becomes null, which readPCMAndPlay() skips, and the creation error
  // is logged for each.
  for (int i = 0; i < kBufferCount; ++i) {
    int32_t result = status;
    audioQueueBuffers_[i] = audioQueue_ ? audioQueue_->allocateBuffer(kBufferBytes, &result)
                                        : nullptr;
    base::log::debug(fmt::format("AudioQueueAllocateBuffer i = {},result = {}", i, result));
  }
}

void RawAudioDataPlayer::prepare() {
  std::lock_guard lock(synlock_);
  isDataInputOver_ = false;
  readedBytes_ = 0;
  emptyAudioQueueBufferIndexs_.clear();
}

void RawAudioDataPlayer::startPlay() {
  initAudio();
  prepare();
  if (!audioQueue_ || audioQueue_->start() != media::kAudioNoError) {
    {
      // Both flags are set before the post, so samples that still come are ignored and the end is
      // not posted again.
      std::lock_guard lock(synlock_);
      stopped_ = true;
      overPosted_ = true;
    }
    base::NotificationCenter::defaultCenter().post(kPlayingOverNotification, this);
    return;
  }
  bool over = false;
  {
    std::lock_guard lock(synlock_);
    // With nothing decoded yet, this pass only enters the buffers in the idle list, from which
    // later input picks them.
    for (auto* buffer : audioQueueBuffers_) over = readPCMAndPlay(buffer) || over;
  }
  if (over) postPlayingOver();
}

void RawAudioDataPlayer::stopPlay() {
  std::unique_ptr<media::AudioOutputQueue> queue;
  {
    std::lock_guard lock(synlock_);
    stopped_ = true;
    // The queue is moved out so that it can be stopped without synlock_, which a running callback
    // may need in order to finish. A second call finds it null and does nothing more.
    queue = std::move(audioQueue_);
  }
  if (queue) {
    queue->stop();
    queue->dispose();
  }
}

int RawAudioDataPlayer::checkUsedQueueBuffer(const media::AudioQueueBuffer* buffer) const {
  for (int i = 0; i < kBufferCount; ++i) {
    if (audioQueueBuffers_[i] == buffer) return i;
  }
  return -1;
}

// A buffer that is not ours has index -1, which putEmptyBuffer() never stores, so the answer for
// it is false.
bool RawAudioDataPlayer::isIdle(const media::AudioQueueBuffer* buffer) const {
  const int index = checkUsedQueueBuffer(buffer);
  return std::find(emptyAudioQueueBufferIndexs_.begin(), emptyAudioQueueBufferIndexs_.end(),
                   index) != emptyAudioQueueBufferIndexs_.end();
}

void RawAudioDataPlayer::putEmptyBuffer(media::AudioQueueBuffer* buffer) {
  const int index = checkUsedQueueBuffer(buffer);
  // An index is stored at most once; the end test relies on this, reading a list of kBufferCount
  // entries as all buffers idle.
  if (index < 0 || isIdle(buffer)) return;
  emptyAudioQueueBufferIndexs_.push_back(index);
}

void RawAudioDataPlayer::removeEmptyBuffer(media::AudioQueueBuffer* buffer) {
  const int index = checkUsedQueueBuffer(buffer);
  std::erase(emptyAudioQueueBufferIndexs_, index);
}

bool RawAudioDataPlayer::readPCMAndPlay(media::AudioQueueBuffer* buffer) {
  if (stopped_ || buffer == nullptr || !audioQueue_) return false;
  // Cannot wrap below zero: samples are only appended, and readedBytes_ grows by no more than what
  // is available.
  const uint64_t available = mPcmData_.size() - readedBytes_;
  // With 2500 bytes decoded and 1000 read, 1500 are available and a 1000-byte piece plays. The
  // remaining 500 wait for more samples or for the end of input, which lets a short piece through.
  if (available < kPieceBytes && !isDataInputOver_) {
    putEmptyBuffer(buffer);
    return false;
  }
  if (!isIdle(buffer)) return false;
  if (available == 0) {
    // A buffer that finishes while others still play does not end playback; the last one to return
    // completes the list. overPosted_ lets only one caller report it.
    if (emptyAudioQueueBufferIndexs_.size() == kBufferCount && !overPosted_) {
      base::log::debug("audio queue play over");
      overPosted_ = true;
      return true;
    }
    return false;
  }
  // Taken off the idle list before it is queued, so that no other call refills it while it plays.
  removeEmptyBuffer(buffer);
  const auto n = static_cast<uint32_t>(std::min<uint64_t>(available, kPieceBytes));
  std::memcpy(buffer->data(), mPcmData_.data() + readedBytes_, n);
  buffer->setByteSize(n);
  readedBytes_ += n;
  audioQueue_->enqueueBuffer(buffer);
  return false;
}

void RawAudioDataPlayer::outputCallback(media::AudioQueueBuffer& buffer) {
  bool over = false;
  {
    std::lock_guard lock(synlock_);
    if (stopped_) return;
    // Must come first, because readPCMAndPlay() refuses a buffer that is not idle.
    putEmptyBuffer(&buffer);
    over = readPCMAndPlay(&buffer);
  }
  if (over) postPlayingOver();
}

void RawAudioDataPlayer::inputNewDataFromBuffer(const void* buffer, int size) {
  if (buffer == nullptr || size <= 0) return;
  bool over = false;
  {
    std::lock_guard lock(synlock_);
    if (stopped_) return;
    mPcmData_.append(static_cast<const char*>(buffer), static_cast<size_t>(size));
    if (!emptyAudioQueueBufferIndexs_.empty()) {
      // Starts at most one piece per call, on the buffer idle longest. If less than a full piece
      // is there, the buffer simply stays idle.
      over = readPCMAndPlay(audioQueueBuffers_[emptyAudioQueueBufferIndexs_.front()]);
    }
  }
  // Outside the locked block because postPlayingOver() takes synlock_ again, and std::mutex is not
  // recursive.
  if (over) postPlayingOver();
}

bool RawAudioDataPlayer::isDataInputOver() const {
  std::lock_guard lock(synlock_);
  return isDataInputOver_;
}

void RawAudioDataPlayer::setIsDataInputOver(bool over) {
  bool ended = false;
  {
    std::lock_guard lock(synlock_);
    isDataInputOver_ = over;
    // If a buffer is still playing, its callback will see the flag and carry on to the end. With
    // all of them idle no callback is due, so the rest must be started, or the end reported, from
    // here.
    if (!over || stopped_ || emptyAudioQueueBufferIndexs_.size() != kBufferCount) return;
    if (mPcmData_.size() > readedBytes_) {
      // The short rest plays on an idle buffer; its callback then reports the end.
      const std::vector<int> idle = emptyAudioQueueBufferIndexs_;
      // Walks a copy, because readPCMAndPlay() removes the index from the live list.
      for (int index : idle) {
        if (mPcmData_.size() == readedBytes_) break;
        readPCMAndPlay(audioQueueBuffers_[index]);
      }
      return;
    }
    if (overPosted_) return;
    base::log::debug("audio queue play over");
    overPosted_ = true;
    ended = true;
  }
  if (ended) {
    stopPlay();
    // Posted directly: stopPlay() has set stopped_, and postPlayingOver() would then stay silent.
    base::NotificationCenter::defaultCenter().post(kPlayingOverNotification, this);
  }
}

void RawAudioDataPlayer::postPlayingOver() {
  {
    std::lock_guard lock(synlock_);
    // Checked again because stopPlay() may have come in after the caller released the lock.
    if (stopped_) return;
  }
  base::NotificationCenter::defaultCenter().post(kPlayingOverNotification, this);
}

std::string RawAudioDataPlayer::pcmData() const {
  std::lock_guard lock(synlock_);
  return mPcmData_;
}

uint64_t RawAudioDataPlayer::readedBytes() const {
  std::lock_guard lock(synlock_);
  return readedBytes_;
}

std::vector<int> RawAudioDataPlayer::emptyAudioQueueBufferIndexs() const {
  std::lock_guard lock(synlock_);
  return emptyAudioQueueBufferIndexs_;
}
