// The desktop program's frames, on the app's own start-up and tab-bar screen (320 x 568 points
// at scale 2, a signed-in user):
//   - BM_StartToFirstFrame: from the application's launch through the application delegate (the
//     window, the chat connection owner, the five tabs, the user's database, the main page) to
//     the first painted frame of the screen (goal: under 150 ms);
//   - BM_StartToFirstWindowFrame: the same with the GTK window around it, shown on the display,
//     until its first frame is painted (skipped without a display);
//   - BM_RepaintTabBarScreen: a full repaint of that screen (goal: at most 4 ms);
//   - BM_AnimatedLayerFrame: a frame of the same screen while one small layer slides; it
//     repaints only its damage ("painted" is the frame's share of the screen's pixels);
//   - BM_SignedInStartToFirstFrame: the start-up to the first frame as a person meets it when he
//     starts the program again: the stand-in servers running with their demo world, a home
//     signed in as 晨风 that the program has run on once (his database filled, his first
//     messages taken), the launch's requests answered by the stand-ins (goal: under one second).
//     Every start begins from a copy of that home's files.
//   - BM_ProcessStartToFirstFrame: the same start as a whole process, from the exec of the
//     desktop program to its first frame in its window on an X server (goal: under 500 ms).
// Times are wall time; each start-up runs in its own home folder and is torn down after.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include "LaunchReset.h"

#include "app/AppDelegate.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/transport/ChatStream.h"
#include "chat/transport/XMPPHelper.h"
#include "desktop/Compositor.h"
#include "desktop/DesktopHost.h"
#include "desktop/GtkPhoneWindow.h"
#include "io/HttpClient.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/MessageKeeper.h"
#include "serving/SignInHome.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "ui/Application.h"
#include "ui/BasicAnimation.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "ui/Window.h"

namespace shell_bench {

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's user defaults made exactly `values`: every other key goes.
void setDefaults(const base::Json& values) {
  auto& defaults = base::UserDefaults::standard();
  const base::Json current = defaults.dictionaryRepresentation();
  for (const auto& [key, value] : current.items()) {
    if (!values.contains(key)) defaults.removeObjectForKey(key);
  }
  for (const auto& [key, value] : values.items()) defaults.setObject(key, value);
}

// A private home with a signed-in user; the chat and application servers on a closed port. The
// user defaults are put back as they were the first time, before the user is signed in again:
// every start begins from the same ones (they count the starts, and the tenth would meet the
// program's rating prompt, which would then stand over what came next).
// The starts' home folder, removed when the run ends.
struct StartsHome {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("zorvi-shell-bench-" + std::to_string(getpid()));
  ~StartsHome() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

void prepareHome() {
  static const base::Json initialDefaults = [] {
    static const StartsHome starts;
    const auto& home = starts.path;
    std::filesystem::create_directories(home);
    setenv("ZORVI_HOME", home.c_str(), 1);
    setenv("ZORVI_APP_SERVER", "http://127.0.0.1:9", 0);
    base::RunLoop::main();
    return base::UserDefaults::standard().dictionaryRepresentation();
  }();
  setDefaults(initialDefaults);
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "10001");
  defaults.setString("MyToken", "bench-token");
}

// Puts the process back as before a launch.
void tearDownLaunch(std::shared_ptr<AppDelegate>& delegate) { bench_support::resetAfterLaunch(delegate); }

std::shared_ptr<AppDelegate> launch() {
  auto delegate = std::make_shared<AppDelegate>();
  ui::Application::shared().setDelegate(delegate);
  ui::Application::shared().launch();
  return delegate;
}

// The user defaults as a first start leaves them: put back before each start that is timed, so
// that every one begins from the same state, that of a program started before.
base::Json defaultsAfterAFirstStart() {
  prepareHome();
  auto delegate = launch();
  tearDownLaunch(delegate);
  return base::UserDefaults::standard().dictionaryRepresentation();
}

void BM_StartToFirstFrame(benchmark::State& state) {
  const base::Json started = defaultsAfterAFirstStart();
  for (auto _ : state) {
    setDefaults(started);
    const auto start = Clock::now();
    auto delegate = launch();
    desktop::Compositor compositor(ui::Screen::main().size(), ui::Screen::main().scale());
    benchmark::DoNotOptimize(compositor.renderFrame());
    state.SetIterationTime(secondsSince(start));
    tearDownLaunch(delegate);
  }
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartToFirstWindowFrame(benchmark::State& state) {
  prepareHome();
  if (!desktop::openDisplay(nullptr, nullptr)) {
    state.SkipWithError("no display");
    return;
  }
  const base::Json started = defaultsAfterAFirstStart();
  for (auto _ : state) {
    setDefaults(started);
    const auto start = Clock::now();
    auto delegate = std::make_shared<AppDelegate>();
    ui::Application::shared().setDelegate(delegate);
    {
      desktop::GtkPhoneWindow window(ui::Application::shared());
      window.show();
      while (window.compositor().framesPainted() == 0) g_main_context_iteration(nullptr, TRUE);
      state.SetIterationTime(secondsSince(start));
    }
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    tearDownLaunch(delegate);
  }
}
BENCHMARK(BM_StartToFirstWindowFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_RepaintTabBarScreen(benchmark::State& state) {
  prepareHome();
  auto delegate = launch();
  desktop::Compositor compositor(ui::Screen::main().size(), ui::Screen::main().scale());
  compositor.renderFrame();
  for (auto _ : state) {
    compositor.invalidateAll();
    benchmark::DoNotOptimize(compositor.renderFrame());
  }
  tearDownLaunch(delegate);
}
BENCHMARK(BM_RepaintTabBarScreen)->Unit(benchmark::kMillisecond);

void BM_AnimatedLayerFrame(benchmark::State& state) {
  prepareHome();
  base::VirtualClock& clock = base::VirtualClock::installNew(base::now());
  auto delegate = launch();
  auto slider = std::make_shared<ui::View>(ui::Rect::make(20, 200, 40, 40));
  slider->setBackgroundColor(ui::Color::rgb(0.2, 0.6, 0.9));
  delegate->window->addSubview(slider);
  desktop::Compositor compositor(ui::Screen::main().size(), ui::Screen::main().scale());
  compositor.renderFrame();
  auto slide = ui::BasicAnimation::create("position");
  slide->setFromValue(ui::Point{40, 220});
  slide->setToValue(ui::Point{280, 220});
  slide->setDuration(1);
  slide->setRepeatCount(1e9);
  slider->layer()->addAnimation(slide, "slide");
  double painted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    clock.advance(1.0 / 60);
    state.ResumeTiming();
    benchmark::DoNotOptimize(compositor.renderFrame());
    painted += compositor.lastPaintedArea();
  }
  state.counters["painted"] =
      painted / static_cast<double>(state.iterations()) /
      (static_cast<double>(compositor.pixelWidth()) * compositor.pixelHeight());
  slider->layer()->removeAllAnimations();
  slider->removeFromSuperview();
  tearDownLaunch(delegate);
  base::Clock::install(std::make_shared<base::RealClock>());
}
BENCHMARK(BM_AnimatedLayerFrame)->Unit(benchmark::kMillisecond);

namespace fs = std::filesystem;

// Runs the main loop until the condition holds or `limit` seconds pass; returns the condition.
bool pumpUntil(const std::function<bool()>& condition, double limit) {
  const auto start = Clock::now();
  while (!condition()) {
    if (secondsSince(start) > limit) return condition();
    if (!base::RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The variables a signed-in start changes, put back as they were when it ends.
class SavedEnvironment {
 public:
  explicit SavedEnvironment(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      const char* value = std::getenv(name);
      saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    }
  }
  ~SavedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
    }
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The stand-ins with their demo world on a state folder of their own, and a home of its own
// signed in as 晨风 on which the program has run once; the home's files and the process's user
// defaults are kept as they were then, and restore() puts them back before each start. (The
// defaults count the starts, among other things: without that every start would begin where the
// one before left, and the tenth would meet the program's rating prompt.)
class SignedInWorld {
 public:
  static constexpr const char* kPhone = "13800000001";

  SignedInWorld()
      : environment_({"ZORVI_HOME", "ZORVI_APP_SERVER", "ZORVI_UPLOAD_HOST", "ZORVI_CLOUD_DOWNLOAD_URL"}),
        folder_(fs::temp_directory_path() / ("zorvi-signed-in-bench-" + std::to_string(getpid()))) {
    prepareHome();
    fs::remove_all(folder_);
    fs::create_directories(home());
    serving::StandInServers::Options options;
    options.stateFolder = folder_ / "stand-ins";
    servers_ = std::make_unique<serving::StandInServers>(std::move(options));
    setenv("ZORVI_HOME", home().c_str(), 1);
    setenv("ZORVI_APP_SERVER", servers_->app().baseUrl().c_str(), 1);
    setenv("ZORVI_UPLOAD_HOST", servers_->cloud().uploadHost().c_str(), 1);
    setenv("ZORVI_CLOUD_DOWNLOAD_URL", servers_->cloud().downloadUrl().c_str(), 1);
    const auto signedIn = serving::signInHome(servers_->accounts(), kPhone, "",
                                              servers_->chat().port(), servers_->chat().domain());
    if (!signedIn) return;
    userId_ = signedIn->userId;
    // The first run: everything the launch asks is answered and stored, the chat connection
    // signs in and takes the user's first messages.
    auto delegate = launch();
    pointAtStandIns(*delegate);
    ready_ = pumpUntil(
        [&] {
          return io::HttpClient::transfersInFlight() == 0 && delegate->xmppHelper &&
                 delegate->xmppHelper->isConnected() && servers_->keeper().keptCount(userId_) == 0;
        },
        60);
    endLaunch(delegate);
    fs::copy(home(), kept(), fs::copy_options::recursive);
    keptDefaults_ = base::UserDefaults::standard().dictionaryRepresentation();
  }

  ~SignedInWorld() {
    servers_.reset();
    fs::remove_all(folder_);
    // The defaults as they were before the sign-in and the starts wrote theirs.
    prepareHome();
  }

  // Whether the first run went through (the home is signed in and its messages were taken).
  bool ready() const { return ready_; }

  // The home's files and the user defaults as they were after the first run.
  void restore() {
    fs::remove_all(home());
    fs::copy(kept(), home(), fs::copy_options::recursive);
    setDefaults(keptDefaults_);
  }

  // The chat connection keeps its own port rather than the address's: the stand-ins' one. Before
  // the main loop runs, so before the connection starts.
  void pointAtStandIns(AppDelegate& delegate) {
    if (delegate.xmppHelper && delegate.xmppHelper->xmppStream())
      delegate.xmppHelper->xmppStream()->setHostPort(servers_->chat().port());
  }

  // The sign-in went into this process's user defaults: written into the home's own file too
  // (and into the files restore() puts back), for the program started on the home as a process of
  // its own.
  void keepDefaultsInHome() {
    const auto& standard = base::UserDefaults::standard();
    const base::Json values = standard.dictionaryRepresentation();
    for (const fs::path& folder : {home(), kept()}) {
      const fs::path preferences = folder / "Library" / "Preferences";
      fs::create_directories(preferences);
      base::UserDefaults file(preferences / standard.file().filename());
      for (const auto& [key, value] : values.items()) file.setObject(key, value);
      file.synchronize();
    }
  }

  // Waits (within reason) until the user has no chat session on the stand-ins.
  void waitUntilOffline() {
    pumpUntil([&] { return !servers_->chat().isOnline(userId_); }, 10);
  }

  // Ends a start: what it asked is answered first (within reason), so that nothing of it reaches
  // the next start.
  void endLaunch(std::shared_ptr<AppDelegate>& delegate) {
    pumpUntil([] { return io::HttpClient::transfersInFlight() == 0; }, 30);
    if (delegate->xmppHelper) delegate->xmppHelper->disconnect();
    base::drainAllLoops();
    tearDownLaunch(delegate);
    pumpUntil([&] { return !servers_->chat().isOnline(userId_); }, 10);
  }

 private:
  fs::path home() const { return folder_ / "home"; }
  fs::path kept() const { return folder_ / "kept-home"; }

  SavedEnvironment environment_;
  base::Json keptDefaults_;
  fs::path folder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::string userId_;
  bool ready_ = false;
};

void BM_SignedInStartToFirstFrame(benchmark::State& state) {
  SignedInWorld world;
  if (!world.ready()) {
    state.SkipWithError("the signed-in home's first run did not finish");
    return;
  }
  for (auto _ : state) {
    world.restore();
    const auto start = Clock::now();
    auto delegate = launch();
    desktop::Compositor compositor(ui::Screen::main().size(), ui::Screen::main().scale());
    benchmark::DoNotOptimize(compositor.renderFrame());
    state.SetIterationTime(secondsSince(start));
    world.pointAtStandIns(*delegate);
    world.endLaunch(delegate);
  }
}
BENCHMARK(BM_SignedInStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

#ifdef ZORVI_BENCH_APP
// An X server of the benchmark's own (Xvfb), on the first free display; stopped when it goes.
class OwnDisplay {
 public:
  OwnDisplay() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1200x24",
                          "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    // Xvfb writes the display's number once it takes connections.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (!number.empty()) name_ = ":" + number;
  }
  ~OwnDisplay() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  OwnDisplay(const OwnDisplay&) = delete;
  OwnDisplay& operator=(const OwnDisplay&) = delete;

  // ":N", or empty when none started.
  const std::string& name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// The program as a person starts it: from the exec of the desktop program `zorvi` on the
// signed-in home (the same stand-ins and home as above, the home's files put back before each
// start) to its first frame drawn in its window on an X server of the benchmark's own, as the
// program's console tells it ("first frame shown ..."); the program is then closed. Wall time,
// the loading of its libraries and the opening of the display included (goal: under 500 ms).
// "program_ms" and "program_cpu_ms" are the program's own figures for the same start (from the
// kernel's record of its start, to 10 ms) and the processor time it used until then.
void BM_ProcessStartToFirstFrame(benchmark::State& state) {
  OwnDisplay display;
  if (display.name().empty()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  SignedInWorld world;
  if (!world.ready()) {
    state.SkipWithError("the signed-in home's first run did not finish");
    return;
  }
  world.keepDefaultsInHome();
  SavedEnvironment environment({"DISPLAY"});
  setenv("DISPLAY", display.name().c_str(), 1);
  double programMs = 0;
  double programCpuMs = 0;
  for (auto _ : state) {
    world.restore();
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const char* argv[] = {ZORVI_BENCH_APP, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    pid_t pid = -1;
    const auto start = Clock::now();
    const int spawned =
        posix_spawn(&pid, ZORVI_BENCH_APP, &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      state.SkipWithError("the program did not start");
      return;
    }
    // Its console, line by line, until the first frame's line (or the end: it closed early).
    std::string console;
    std::string::size_type shown = std::string::npos;
    char buffer[4096];
    for (ssize_t got; shown == std::string::npos && (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
      console.append(buffer, size_t(got));
      shown = console.find("first frame shown ");
      if (shown != std::string::npos && console.find('\n', shown) == std::string::npos)
        shown = std::string::npos;  // the line's figures are not all there yet
    }
    const double wall = secondsSince(start);
    kill(pid, SIGTERM);
    // Its console drained, so that it never blocks on a full pipe while closing.
    while (read(fds[0], buffer, sizeof buffer) > 0) {
    }
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    if (shown == std::string::npos) {
      state.SkipWithError(("no first frame; the console: " + console.substr(0, 2000)).c_str());
      return;
    }
    state.SetIterationTime(wall);
    const char* figures = console.c_str() + shown + std::strlen("first frame shown ");
    char* rest = nullptr;
    programMs += std::strtod(figures, &rest);
    const char* cpu = std::strstr(rest, "(");
    if (cpu) programCpuMs += std::strtod(cpu + 1, nullptr);
    // The chat server lets the closed program's session go before the next start.
    world.waitUntilOffline();
  }
  state.counters["program_ms"] = programMs / double(state.iterations());
  state.counters["program_cpu_ms"] = programCpuMs / double(state.iterations());
}
BENCHMARK(BM_ProcessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
#endif

}  // namespace

}  // namespace shell_bench
