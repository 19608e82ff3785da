#pragma once
// A sound server of the test's own: PulseAudio started in a temporary folder with a null sink
// (what is played goes nowhere, but can be listened to on its monitor) and a source fed from a
// pipe the test writes a tone into. The process's sound clients (the program's audio device)
// reach it through PULSE_SERVER, PULSE_SINK and PULSE_SOURCE, set while it runs and put back
// when it goes. Nothing of the machine's own sound set-up is used, so a test does not depend on
// a sound server the machine may lack: only on the pulseaudio program (./setup installs it).
//
//   test::SoundServer sound;
//   ASSERT_TRUE(sound.running()) << sound.failure();
//   sound.feedTone(440);             // the microphone hears a 440 Hz tone from now on
//   sound.listen();                  // what reaches the sink is kept from now on
//   ...
//   EXPECT_TRUE(sound.waitForTone(440, 0.5));

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace test {

class SoundServer {
 public:
  // The sample rate of the source and the sink (mono, signed 16 bits).
  static constexpr int kRate = 8000;

  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  bool running() const { return running_; }
  // Why it is not running.
  const std::string& failure() const { return failure_; }

  // Feeds the source a sine tone of that frequency, at the pace it is recorded, until stopped
  // or the server goes.
  void feedTone(double frequency);
  void stopFeeding();

  // Keeps what reaches the sink from now on (through its monitor).
  bool listen();
  // The samples that reached the sink so far.
  std::vector<int16_t> heard() const;
  // Whether `seconds` of what reached the sink carry the tone: most of their energy at that
  // frequency. Waits for them up to the guard (the sound server plays at its own pace).
  bool waitForTone(double frequency, double seconds,
                   std::chrono::milliseconds guard = std::chrono::seconds(20)) const;
  // The share of the samples' energy at that frequency (0 to 1).
  static double toneShare(const std::vector<int16_t>& samples, double frequency);

 private:
  void stop();

  std::filesystem::path folder_;
  std::filesystem::path socket_;
  std::filesystem::path pipe_;
  pid_t pid_ = -1;
  bool running_ = false;
  std::string failure_;
  // The environment before, put back at the end.
  std::vector<std::pair<std::string, std::optional<std::string>>> savedEnvironment_;

  std::atomic<bool> feeding_{false};
  std::thread feeder_;

  std::atomic<bool> listening_{false};
  std::thread listener_;
  mutable std::mutex heardMutex_;
  std::vector<int16_t> heard_;
};

}  // namespace test
