// Encoding a voice message: 60 s of samples through the voice file writer into a Speex-in-Ogg
// file, as the recorder hands them over (half-second buffers). The counter "realtime" is how many
// times faster than the sound itself the file is written; it must stay at or above 200 in a
// release build.

#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include <benchmark/benchmark.h>

#include "base/Folders.h"
#include "base/Log.h"
#include "messages/voice/EncapsulatingDelegate.h"
#include "messages/voice/Encapsulator.h"

namespace voice_bench {

namespace {

namespace fs = std::filesystem;

constexpr double kSeconds = 60;
constexpr size_t kBufferBytes = 8000;  // half a second of 8000 Hz 16-bit mono

class VoiceBenchHome {
 public:
  static const fs::path& path() {
    static VoiceBenchHome home;
    return home.path_;
  }

 private:
  VoiceBenchHome() {
    std::string pattern = (fs::temp_directory_path() / "zorvi-voice-bench-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~VoiceBenchHome() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  fs::path path_;
};

// Waits for the end of the file.
class EndWaiter : public EncapsulatingDelegate {
 public:
  void encapsulatingOver() override {
    std::lock_guard lock(mutex_);
    done_ = true;
    changed_.notify_all();
  }
  void wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return done_; });
    done_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
};

// Speech-like samples: two tones and a little noise.
std::string samples(double seconds) {
  const auto count = static_cast<size_t>(seconds * 8000);
  std::string bytes(count * 2, '\0');
  uint32_t noise = 12345;
  for (size_t i = 0; i < count; ++i) {
    noise = noise * 1103515245u + 12345u;
    const double value = 6000 * std::sin(i * 0.09) + 2500 * std::sin(i * 0.37) +
                         static_cast<double>((noise >> 16) % 1000) - 500;
    const auto sample = static_cast<int16_t>(value);
    std::memcpy(bytes.data() + 2 * i, &sample, 2);
  }
  return bytes;
}

// The granule position of the file's last page: the samples encoded into it.
int64_t lastGranulePosition(const std::string& path) {
  std::string bytes;
  if (auto content = base::readFile(path)) bytes = std::move(*content);
  const size_t at = bytes.rfind("OggS");
  if (at == std::string::npos || bytes.size() < at + 14) return -1;
  uint64_t granule = 0;
  for (int i = 7; i >= 0; --i) {
    granule = (granule << 8) | static_cast<unsigned char>(bytes[at + 6 + static_cast<size_t>(i)]);
  }
  return static_cast<int64_t>(granule);
}

void BM_EncodeSixtySecondsOfVoice(benchmark::State& state) {
  base::log::setLevel(base::log::Level::Warn);
  const std::string sound = samples(kSeconds);
  const std::string path = (VoiceBenchHome::path() / "bench.spx").string();
  auto writer = std::make_shared<Encapsulator>(path);
  EndWaiter waiter;
  writer->setDelegete(&waiter);
  for (auto _ : state) {
    writer->resetWithFileName(path);
    writer->prepareForEncapsulating();
    for (size_t at = 0; at < sound.size(); at += kBufferBytes) {
      writer->inputPCMDataFromBuffer(sound.data() + at,
                                     static_cast<uint32_t>(std::min(kBufferBytes, sound.size() - at)));
    }
    writer->stopEncapsulating(false);
    waiter.wait();
  }
  writer->setDelegete(nullptr);
  // A writer that dropped frames would look fast: the file must hold every one of them.
  if (lastGranulePosition(path) != static_cast<int64_t>(kSeconds * 8000)) {
    state.SkipWithError("the file does not hold all 60 s of samples");
  }
  state.counters["realtime"] = benchmark::Counter(kSeconds * static_cast<double>(state.iterations()),
                                                  benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(sound.size()) * state.iterations());
}

}  // namespace

BENCHMARK(BM_EncodeSixtySecondsOfVoice)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace voice_bench
