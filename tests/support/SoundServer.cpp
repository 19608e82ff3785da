/*
 * Runs a private PulseAudio server with a silent sink and a source fed from a pipe, so that sound
 * code can be tested without a sound device. The constructor starts the server, waits until it
 * answers and then points the process's PULSE_ variables at it. A feeder thread writes a sine wave
 * into the pipe, and a listener thread gathers what is played to the sink through the sink's
 * monitor. waitForTone() searches the gathered samples with toneShare(). stop() ends the threads
 * before the server and puts the variables back.
 */
#include "support/SoundServer.h"

#include <fcntl.h>
#include <pulse/error.h>
#include <pulse/simple.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <system_error>

extern char** environ;

namespace test {

namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kSinkName = "zorvi_sink";
constexpr const char* kSourceName = "zorvi_source";
// The pieces the feeder writes and the listener reads.
constexpr std::chrono::milliseconds kPiece{20};
// With the rate of 8000 that the server's modules are given, a piece is 160 samples, or 320 bytes.
constexpr size_t kPieceSamples = SoundServer::kRate * 20 / 1000;

// Keeps an unset variable apart from one set to an empty text, so that stop() can restore either.
std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

pa_sample_spec monoSpec() {
  pa_sample_spec spec{};
  spec.format = PA_SAMPLE_S16LE;
  spec.rate = SoundServer::kRate;
  spec.channels = 1;
  return spec;
}

// A record stream on the server, or nullptr.
pa_simple* openRecord(const std::string& server, const char* device) {
  const pa_sample_spec spec = monoSpec();
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  // Asks the server to deliver in fragments of one piece, at two bytes a sample. With the default
  // size, recorded sound could arrive in much larger and later lumps.
  attributes.fragsize = static_cast<uint32_t>(kPieceSamples * 2);
  int error = 0;
  return pa_simple_new(server.c_str(), "zorvi-tests", PA_STREAM_RECORD, device, "listen", &spec,
                       nullptr, &attributes, &error);
}

}  // namespace

SoundServer::SoundServer() {
  std::string pattern = (fs::temp_directory_path() / "zorvi-sound-XXXXXX").string();
  // mkdtemp writes the final name over the X's in place, so pattern names the new folder
  // afterwards. On failure folder_ stays empty, and stop() then has nothing to remove.
  if (mkdtemp(pattern.data()) == nullptr) {
    failure_ = "no folder for the sound server";
    return;
  }
  folder_ = pattern;
  socket_ = folder_ / "native";
  pipe_ = folder_ / "source.fifo";
  const std::string server = "unix:" + socket_.string();

  // The option -n skips the default start script, so the server loads just the modules named here.
  // An idle time of -1 keeps it from ending while no client is connected.
  const std::vector<std::string> arguments = {
      "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
      "--disable-shm=yes", "--log-target=stderr", "--log-level=error",
      "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string(),
      "-L", std::string("module-null-sink sink_name=") + kSinkName +
                " rate=8000 channels=1 format=s16le",
      "-L", std::string("module-pipe-source source_name=") + kSourceName + " file=" +
                pipe_.string() + " rate=8000 channels=1 format=s16le"};
  std::vector<char*> argv;
  // These pointers refer into the strings of arguments, which must stay unchanged until the spawn
  // has returned.
  for (const std::string& each : arguments) argv.push_back(const_cast<char*>(each.c_str()));
  argv.push_back(nullptr);
  // Its own home and runtime folders: nothing of the machine's set-up.
  std::vector<std::string> environment = {"HOME=" + folder_.string(),
                                          "XDG_RUNTIME_DIR=" + folder_.string(),
                                          "PULSE_RUNTIME_PATH=" + (folder_ / "runtime").string(),
                                          "PULSE_STATE_PATH=" + (folder_ / "state").string()};
  // The child gets this list in place of the process's environment, so PATH has to be handed on
  // explicitly.
  if (const auto path = environmentValue("PATH")) environment.push_back("PATH=" + *path);
  std::vector<char*> envp;
  for (const std::string& each : environment) envp.push_back(const_cast<char*>(each.c_str()));
  envp.push_back(nullptr);
  if (posix_spawnp(&pid_, "pulseaudio", nullptr, nullptr, argv.data(), envp.data()) != 0) {
    // stop() signals only a positive pid. This matters, because kill with -1 would reach every
    // process the user may signal.
    pid_ = -1;
    failure_ = "the pulseaudio program could not start (./setup installs it)";
    return;
  }

  // Up once a record stream on its source opens.
  const auto deadline = SteadyClock::now() + std::chrono::seconds(20);
  while (SteadyClock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid has collected the ended child, so its number may be reused and must not be
      // signalled later.
      pid_ = -1;
      failure_ = "pulseaudio ended at its start";
      return;
    }
    std::error_code ignored;
    if (fs::exists(socket_, ignored)) {
      // The socket can exist before the source is loaded, so a trial stream on the source decides
      // whether the server is ready.
      if (pa_simple* probe = openRecord(server, kSourceName)) {
        pa_simple_free(probe);
        running_ = true;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (!running_) {
    failure_ = "pulseaudio did not answer";
    // Ends the server and removes its folder; the reason stays in failure_.
    stop();
    return;
  }
  // Set only once the server answers, so a failed start leaves the process's variables untouched.
  // PulseAudio clients that name no server or device then use these.
  for (const auto& [name, value] : {std::pair<const char*, std::string>{"PULSE_SERVER", server},
                                    {"PULSE_SINK", kSinkName},
                                    {"PULSE_SOURCE", kSourceName}}) {
    savedEnvironment_.emplace_back(name, environmentValue(name));
    setenv(name, value.c_str(), 1);
  }
}

SoundServer::~SoundServer() { stop(); }

// Can be called again without harm: the saved variables are cleared and the pid is forgotten after
// the first time.
void SoundServer::stop() {
  stopFeeding();
  listening_ = false;
  // Joined while the server still runs, because a blocked read returns when the next piece arrives
  // and the thread then sees the cleared flag.
  if (listener_.joinable()) listener_.join();
  for (const auto& [name, value] : savedEnvironment_) {
    if (value) {
      setenv(name.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name.c_str());
    }
  }
  savedEnvironment_.clear();
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status = 0;
    // Waits for the server's end, so that it no longer uses the folder when that is removed.
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }
  running_ = false;
  if (!folder_.empty()) {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
}

// Replaces a tone that is already playing; without a running server it does nothing more.
void SoundServer::feedTone(double frequency) {
  stopFeeding();
  if (!running_) return;
  feeding_ = true;
  feeder_ = std::thread([this, frequency] {
    // Read and write: the open does not wait for the server's end, and a write never fails
    // for want of a reader.
    const int fd = ::open(pipe_.c_str(), O_RDWR | O_NONBLOCK);
    if (fd < 0) return;
    std::vector<int16_t> piece(kPieceSamples);
    // Counts on across pieces to keep the wave unbroken. At 440 Hz a piece of 20 ms holds 8.8
    // cycles, so starting each piece at zero would put a jump at every border.
    uint64_t sample = 0;
    auto next = SteadyClock::now();
    while (feeding_) {
      for (int16_t& each : piece) {
        each = static_cast<int16_t>(
            12000 * std::sin(2 * M_PI * frequency * static_cast<double>(sample++) / kRate));
      }
      // A full pipe drops the piece: the source is read at the pace it records.
      const ssize_t ignored = ::write(fd, piece.data(), piece.size() * sizeof(int16_t));
      (void)ignored;
      // A sound device delivers at its own pace: one piece per piece of time.
      next += kPiece;
      // Sleeping until a fixed point in time, not for a fixed span, keeps small delays from adding
      // up.
      std::this_thread::sleep_until(next);
    }
    ::close(fd);
  });
}

// The feeder checks the flag once per piece, so the join normally takes no longer than about 20
// ms.
void SoundServer::stopFeeding() {
  feeding_ = false;
  if (feeder_.joinable()) feeder_.join();
}

bool SoundServer::listen() {
  // Returns true when already listening and false when no server runs.
  if (!running_ || listening_) return listening_;
  pa_simple* stream = openRecord("unix:" + socket_.string(), (std::string(kSinkName) + ".monitor").c_str());
  if (stream == nullptr) return false;
  // Set before the thread starts; otherwise its loop could find the flag false and end at once.
  listening_ = true;
  listener_ = std::thread([this, stream] {
    std::vector<int16_t> piece(kPieceSamples);
    int error = 0;
    while (listening_) {
      if (pa_simple_read(stream, piece.data(), piece.size() * sizeof(int16_t), &error) < 0) break;
      // Locked only after the blocking read, so heard() does not have to wait for a piece to
      // arrive.
      std::lock_guard lock(heardMutex_);
      heard_.insert(heard_.end(), piece.begin(), piece.end());
    }
    pa_simple_free(stream);
  });
  return true;
}

std::vector<int16_t> SoundServer::heard() const {
  std::lock_guard lock(heardMutex_);
  return heard_;
}

// Gives the share of the energy that lies at the frequency, from 0 to 1. For 800 samples of a 1000
// Hz sine with amplitude 12000 at rate 8000, the power is (12000 * 400)^2 = 2.304e13 and the
// energy 5.76e10. Twice the power over 800 times the energy is then 1.
double SoundServer::toneShare(const std::vector<int16_t>& samples, double frequency) {
  if (samples.empty()) return 0;
  // The Goertzel filter at the frequency, against the whole energy.
  const double coefficient = 2 * std::cos(2 * M_PI * frequency / kRate);
  double previous = 0, beforePrevious = 0, energy = 0;
  for (const int16_t each : samples) {
    const double value = each;
    const double current = value + coefficient * previous - beforePrevious;
    beforePrevious = previous;
    previous = current;
    energy += value * value;
  }
  // Pure silence has no energy and would otherwise divide by zero.
  if (energy <= 0) return 0;
  const double power = previous * previous + beforePrevious * beforePrevious -
                       coefficient * previous * beforePrevious;
  // Very short inputs can exceed 1 and are capped: a single sample gives 2.
  return std::min(1.0, 2 * power / (static_cast<double>(samples.size()) * energy));
}

// Slides a window over the recording in steps of a tenth of a second. For 0.5 seconds at rate 8000
// the window is 4000 samples and the step 800, so the windows start at 0, 800, 1600 and so on.
bool SoundServer::waitForTone(double frequency, double seconds, std::chrono::milliseconds guard) const {
  const auto window = static_cast<size_t>(seconds * kRate);
  const size_t step = kRate / 10;
  size_t from = 0;
  const auto deadline = SteadyClock::now() + guard;
  for (;;) {
    const std::vector<int16_t> samples = heard();
    // The start position is kept between rounds, so windows already judged are not measured again.
    for (; from + window <= samples.size(); from += step) {
      const std::vector<int16_t> part(samples.begin() + static_cast<ptrdiff_t>(from),
                                      samples.begin() + static_cast<ptrdiff_t>(from + window));
      if (toneShare(part, frequency) > 0.5) return true;
    }
    // Checked after the search, so what has been heard is examined at least once even with a guard
    // of zero.
    if (SteadyClock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace test
