/*
 * Carries sound between the callers and PulseAudio's blocking calls, with one thread per started
 * stream. Capture reads a piece and delivers it from its thread; output takes pieces from a queue,
 * writes them and calls back when each counts as played. Each thread shares a State with its
 * owner, and the thread alone frees the stream, so an owner stopped or destroyed from inside a
 * callback leaves nothing dangling. After stop() returns on another thread no callback follows,
 * and start() may be called again.
 */
#include "media/PulseAudioDevice.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "base/Log.h"

namespace media {

namespace {

constexpr const char* kApplicationName = "Zorvi";

// Samples are taken as signed 16-bit little-endian; only the rate and channel count come from the
// format.
pa_sample_spec sampleSpec(const AudioStreamDescription& format) {
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = static_cast<uint32_t>(format.sampleRate);
  spec.channels = static_cast<uint8_t>(format.channelsPerFrame);
  return spec;
}

// Ends a stream thread: joined from any other thread, left to finish on its own when the last
// call comes from inside it.
void finishThread(std::thread& thread) {
  if (!thread.joinable()) return;
  // A thread that joins itself would deadlock, so a stop from inside a callback detaches it; the
  // State it holds lasts until it ends.
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
  } else {
    thread.join();
  }
}

class PulseCapture final : public AudioCapture {
 public:
  explicit PulseCapture(const AudioStreamDescription& format) : format_(format) {}
  ~PulseCapture() override { stop(); }

  bool start(size_t pieceBytes, Deliver deliver) override {
    // A second start is refused until stop() has cleared state_.
    if (state_ || pieceBytes == 0 || !format_.isSupported()) return false;
    const pa_sample_spec spec = sampleSpec(format_);
    pa_buffer_attr attributes{};
    // The largest unsigned value leaves the choice to the server.
    attributes.maxlength = static_cast<uint32_t>(-1);
    // Asks the server to send data in steps of one piece, so that a read need not wait for a
    // larger block.
    attributes.fragsize = static_cast<uint32_t>(pieceBytes);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, kApplicationName, PA_STREAM_RECORD, nullptr,
                                      "voice", &spec, nullptr, &attributes, &error);
    if (stream == nullptr) {
      base::log::warn(fmt::format("audio capture cannot start: {}", pa_strerror(error)));
      return false;
    }
    auto state = std::make_shared<State>();
    state->stream = stream;
    state_ = state;
    thread_ = std::thread([state, pieceBytes, deliver = std::move(deliver)] {
      std::vector<char> piece(pieceBytes);
      int readError = 0;
      while (state->running.load()) {
        // Blocks until a whole piece is filled, so a stop from another thread waits for the read
        // in hand before the join returns.
        if (pa_simple_read(state->stream, piece.data(), piece.size(), &readError) < 0) {
          base::log::warn(fmt::format("audio capture failed: {}", pa_strerror(readError)));
          break;
        }
        std::lock_guard lock(state->deliverMutex);
        // Checked again under the lock, as a stop may have come during the read; the piece is then
        // dropped.
        if (!state->running.load()) break;
        deliver(piece.data(), piece.size());
      }
      pa_simple_free(state->stream);
      state->stream = nullptr;
    });
    return true;
  }

  void stop() override {
    if (!state_) return;
    state_->running.store(false);
    // On the capture's own thread the mutex is already held by the delivery that led here, and
    // locking it again would deadlock.
    if (thread_.get_id() != std::this_thread::get_id()) {
      // Waits for a delivery under way, so that none follows the return.
      std::lock_guard lock(state_->deliverMutex);
    }
    finishThread(thread_);
    state_.reset();
  }

 private:
  // Shared by the owner and the thread. deliverMutex is held through each delivery; the stream
  // belongs to the thread once it runs.
  struct State {
    std::atomic<bool> running{true};
    std::mutex deliverMutex;
    pa_simple* stream = nullptr;
  };

  AudioStreamDescription format_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

class PulseOutput final : public AudioOutput {
 public:
  explicit PulseOutput(const AudioStreamDescription& format) : format_(format) {}
  ~PulseOutput() override { stop(); }

  bool start() override {
    if (state_ || !format_.isSupported()) return false;
    const pa_sample_spec spec = sampleSpec(format_);
    // A short target length: a piece counts as played soon after the server took it.
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<uint32_t>(-1);
    // An eighth of a second of sound: at 32000 bytes a second, 4000 bytes.
    attributes.tlength = static_cast<uint32_t>(format_.bytesPerSecond() / 8);
    attributes.prebuf = static_cast<uint32_t>(-1);
    attributes.minreq = static_cast<uint32_t>(-1);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, kApplicationName, PA_STREAM_PLAYBACK, nullptr,
                                      "voice", &spec, nullptr, &attributes, &error);
    if (stream == nullptr) {
      base::log::warn(fmt::format("audio output cannot start: {}", pa_strerror(error)));
      return false;
    }
    auto state = std::make_shared<State>();
    state->stream = stream;
    state_ = state;
    thread_ = std::thread([state] { run(*state); });
    return true;
  }

  // Queues the piece and returns at once. With the output not running, the piece is dropped and
  // its callback is not called.
  void play(std::string bytes, Played played) override {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      if (!state_->running) return;
      state_->pieces.emplace_back(std::move(bytes), std::move(played));
    }
    state_->wake.notify_one();
  }

  void stop() override {
    if (!state_) return;
    {
      std::lock_guard lock(state_->mutex);
      state_->running = false;
      // Pieces still waiting are discarded, and their callbacks never run.
      state_->pieces.clear();
    }
    state_->wake.notify_one();
    finishThread(thread_);
    state_.reset();
  }

 private:
  // The mutex guards running and pieces; the stream is used by the thread alone once it has
  // started.
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    bool running = true;
    std::deque<std::pair<std::string, Played>> pieces;
    pa_simple* stream = nullptr;
  };

  static void run(State& state) {
    int error = 0;
    for (;;) {
      std::pair<std::string, Played> piece;
      {
        std::unique_lock lock(state.mutex);
        state.wake.wait(lock, [&] { return !state.running || !state.pieces.empty(); });
        // The stop is looked at before the queue, so it wins even if a piece is waiting.
        if (!state.running) break;
        piece = std::move(state.pieces.front());
        state.pieces.pop_front();
      }
      if (pa_simple_write(state.stream, piece.first.data(), piece.first.size(), &error) < 0) {
        base::log::warn(fmt::format("audio output failed: {}", pa_strerror(error)));
        break;
      }
      bool last = false;
      {
        std::lock_guard lock(state.mutex);
        // Read after the write, so a piece queued meanwhile avoids the drain and the sound goes on
        // without a gap. With more queued, the piece counts as played as soon as the server has
        // accepted it.
        last = state.pieces.empty();
      }
      // Nothing queued behind it: the piece is played once the server has drained it.
      if (last) pa_simple_drain(state.stream, &error);
      {
        std::lock_guard lock(state.mutex);
        // A stop during the write or the drain suppresses the callback of this piece.
        if (!state.running) break;
      }
      // Called without the lock, so that the callback may call play() or stop().
      if (piece.second) piece.second();
    }
    // Sound still buffered by the server is dropped: the stop is immediate.
    pa_simple_flush(state.stream, &error);
    pa_simple_free(state.stream);
    state.stream = nullptr;
  }

  AudioStreamDescription format_;
  std::shared_ptr<State> state_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<AudioCapture> PulseAudioDevice::makeCapture(const AudioStreamDescription& format) {
  return std::make_unique<PulseCapture>(format);
}

std::unique_ptr<AudioOutput> PulseAudioDevice::makeOutput(const AudioStreamDescription& format) {
  return std::make_unique<PulseOutput>(format);
}

}  // namespace media
