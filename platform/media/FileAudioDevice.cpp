/*
 * Stands in for sound hardware with timers: capture reads from bytes held in memory, and output
 * records what it is given. Each started stream has its own serial queue, on whose run loop its
 * timer is scheduled. The streams share the device's samples, read position, record of played
 * pieces and counters, all under the device's mutex_. Availability is looked at only when a stream
 * starts.
 */
#include "media/FileAudioDevice.h"

#include <deque>
#include <utility>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/Queue.h"
#include "base/Timer.h"

namespace media {

class FileCapture final : public AudioCapture {
 public:
  FileCapture(std::shared_ptr<FileAudioDevice> device, const AudioStreamDescription& format)
      : device_(std::move(device)), format_(format) {}
  ~FileCapture() override { stop(); }

  bool start(size_t pieceBytes, Deliver deliver) override {
    // A set queue_ means the capture is already running. A refused start leaves it empty, so the
    // later stop() does not lower a count that was never raised.
    if (queue_ || pieceBytes == 0 || !format_.isSupported()) return false;
    {
      std::lock_guard lock(device_->mutex_);
      if (!device_->captureAvailable_) return false;
      ++device_->capturesStarted_;
      ++device_->capturesRunning_;
    }
    queue_ = base::Queue::createSerial("media.capture");
    // The time the piece would take to record: 800 bytes at 16000 bytes per second give 0.05 s.
    const double interval = static_cast<double>(pieceBytes) / format_.bytesPerSecond();
    // The timer's block refers to the device weakly and delivers nothing once the device is gone.
    std::weak_ptr<FileAudioDevice> device = device_;
    timer_ = base::Timer::create(interval, true, [device, pieceBytes, deliver](base::Timer&) {
      auto owner = device.lock();
      if (!owner) return;
      // Starts as silence, so a short or used-up source still gives full pieces. With 1000 bytes
      // of samples and 800-byte pieces, the second piece has 200 bytes of sound and 600 zeros, and
      // later ones are all zeros.
      std::string piece(pieceBytes, '\0');
      {
        std::lock_guard lock(owner->mutex_);
        const std::string& source = owner->captureSamples_;
        if (owner->captureOffset_ < source.size()) {
          const size_t n = std::min(pieceBytes, source.size() - owner->captureOffset_);
          piece.replace(0, n, source, owner->captureOffset_, n);
          // The position belongs to the device, so a new capture goes on where the last one left
          // off.
          owner->captureOffset_ += n;
        }
      }
      // Called after the device's lock is released, so the receiver can use the device.
      deliver(piece.data(), piece.size());
    });
    timer_->schedule(queue_->runLoop());
    return true;
  }

  void stop() override {
    if (!queue_) return;
    auto timer = timer_;
    // Invalidated on the queue where it fires, and waited for, so that the stop does not return
    // ahead of it.
    queue_->sync([timer] { timer->invalidate(); });
    timer_.reset();
    // An empty queue_ makes a second stop(), such as the destructor's, return early, so the count
    // drops once per start.
    queue_.reset();
    std::lock_guard lock(device_->mutex_);
    --device_->capturesRunning_;
  }

 private:
  std::shared_ptr<FileAudioDevice> device_;
  AudioStreamDescription format_;
  std::shared_ptr<base::Queue> queue_;
  std::shared_ptr<base::Timer> timer_;
};

class FileOutput final : public AudioOutput {
 public:
  FileOutput(std::shared_ptr<FileAudioDevice> device, const AudioStreamDescription& format)
      : device_(std::move(device)), format_(format) {}
  ~FileOutput() override { stop(); }

  bool start() override {
    if (state_ || !format_.isSupported()) return false;
    {
      std::lock_guard lock(device_->mutex_);
      if (!device_->outputAvailable_) return false;
      ++device_->outputsStarted_;
      ++device_->outputsRunning_;
    }
    // Kept apart from the output because blocks on the queue share it and may outlive the output
    // object.
    state_ = std::make_shared<State>();
    state_->device = device_;
    state_->bytesPerSecond = format_.bytesPerSecond();
    state_->queue = base::Queue::createSerial("media.output");
    return true;
  }

  void play(std::string bytes, Played played) override {
    if (!state_) return;
    auto state = state_;
    state->queue->async([state, bytes = std::move(bytes), played = std::move(played)]() mutable {
      if (!state->running) return;
      state->pieces.emplace_back(std::move(bytes), std::move(played));
      // No timer means nothing is playing, so this piece starts now. Otherwise the running timer
      // reaches it in turn.
      if (!state->timer) playNext(state);
    });
  }

  void stop() override {
    if (!state_) return;
    auto state = state_;
    // Done on the output's queue, like every other change to the pieces and the timer once playing
    // has begun.
    state->queue->sync([state] {
      state->running = false;
      state->pieces.clear();
      if (state->timer) state->timer->invalidate();
      state->timer.reset();
    });
    state_.reset();
    std::lock_guard lock(device_->mutex_);
    --device_->outputsRunning_;
  }

 private:
  // Touched only on the output's queue.
  struct State {
    std::shared_ptr<FileAudioDevice> device;
    double bytesPerSecond = 16000;
    std::shared_ptr<base::Queue> queue;
    bool running = true;
    std::deque<std::pair<std::string, Played>> pieces;
    std::shared_ptr<base::Timer> timer;
  };

  // Runs on the output's queue and starts one piece; the timer's block calls it again for the
  // next. An empty list ends the chain until play() restarts it.
  static void playNext(const std::shared_ptr<State>& state) {
    if (!state->running || state->pieces.empty()) return;
    auto piece = std::move(state->pieces.front());
    state->pieces.pop_front();
    const double duration = static_cast<double>(piece.first.size()) / state->bytesPerSecond;
    {
      std::lock_guard lock(state->device->mutex_);
      // Recorded when the piece starts, so one cut short by stop() still counts in full among the
      // played pieces.
      state->device->played_.push_back({base::now(), piece.first});
    }
    // The state owns the timer, so a strong reference in the timer's block would keep both alive
    // in a cycle.
    std::weak_ptr<State> weak = state;
    state->timer = base::Timer::create(duration, false,
                                       [weak, played = std::move(piece.second)](base::Timer&) {
                                         auto strong = weak.lock();
                                         if (!strong || !strong->running) return;
                                         // Cleared first, so that if no piece follows, the next
                                         // play() sees an idle output.
                                         strong->timer.reset();
                                         if (played) played();
                                         // `played` may have stopped the output, which is why
                                         // playNext() checks `running` again.
                                         playNext(strong);
                                       });
    state->timer->schedule(state->queue->runLoop());
  }

  std::shared_ptr<FileAudioDevice> device_;
  AudioStreamDescription format_;
  std::shared_ptr<State> state_;
};

void FileAudioDevice::setCaptureSamples(std::string bytes) {
  std::lock_guard lock(mutex_);
  captureSamples_ = std::move(bytes);
  // New samples are read from their beginning, even by a capture already running.
  captureOffset_ = 0;
}

bool FileAudioDevice::setCaptureFile(const std::filesystem::path& path) {
  auto bytes = base::readFile(path);
  // On an unreadable file the earlier samples and position stay as they were.
  if (!bytes) return false;
  setCaptureSamples(std::move(*bytes));
  return true;
}

void FileAudioDevice::setCaptureAvailable(bool available) {
  std::lock_guard lock(mutex_);
  captureAvailable_ = available;
}

void FileAudioDevice::setOutputAvailable(bool available) {
  std::lock_guard lock(mutex_);
  outputAvailable_ = available;
}

std::vector<FileAudioDevice::PlayedPiece> FileAudioDevice::playedPieces() const {
  std::lock_guard lock(mutex_);
  return played_;
}

std::string FileAudioDevice::playedBytes() const {
  std::lock_guard lock(mutex_);
  std::string all;
  // Pieces are joined in the order they started, across all outputs of the device.
  for (const auto& piece : played_) all += piece.bytes;
  return all;
}

int FileAudioDevice::capturesStarted() const {
  std::lock_guard lock(mutex_);
  return capturesStarted_;
}

int FileAudioDevice::outputsStarted() const {
  std::lock_guard lock(mutex_);
  return outputsStarted_;
}

int FileAudioDevice::capturesRunning() const {
  std::lock_guard lock(mutex_);
  return capturesRunning_;
}

int FileAudioDevice::outputsRunning() const {
  std::lock_guard lock(mutex_);
  return outputsRunning_;
}

std::unique_ptr<AudioCapture> FileAudioDevice::makeCapture(const AudioStreamDescription& format) {
  // The stream shares ownership of the device, which must itself be held by a shared_ptr for this
  // to work.
  return std::make_unique<FileCapture>(shared_from_this(), format);
}

std::unique_ptr<AudioOutput> FileAudioDevice::makeOutput(const AudioStreamDescription& format) {
  return std::make_unique<FileOutput>(shared_from_this(), format);
}

}  // namespace media
