// The desktop program's frames, on the app's own start-up and tab-bar screen (320 x 568 points
// at scale 2, a signed-in user):
//   - BM_StartToFirstFrame: from the application's launch through the application delegate (the
//     window, the chat connection owner, the five tabs, the user's database, the main page) to
//     the first painted frame of the screen (goal: under 150 ms);
//   - BM_StartToFirstWindowFrame: the same with the GTK window around it, shown on the display,
//     until its first frame is painted (skipped without a display);
//   - BM_RepaintTabBarScreen: a full repaint of that screen (goal: at most 4 ms);
//   - BM_AnimatedLayerFrame: a frame of the same screen while one small layer slides; it
//     repaints only its damage ("painted" is the frame's share of the screen's pixels).
// Times are wall time; each start-up runs in its own home folder and is torn down after.

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>
#include <gtk/gtk.h>

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "desktop/Compositor.h"
#include "desktop/GtkPhoneWindow.h"
#include "store/DataStoreManager.h"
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

// A private home with a signed-in user; the chat and application servers on a closed port.
void prepareHome() {
  static const bool prepared = [] {
    const auto home = std::filesystem::temp_directory_path() / ("zorvi-shell-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(home);
    setenv("ZORVI_HOME", home.c_str(), 1);
    setenv("ZORVI_APP_SERVER", "http://127.0.0.1:9", 0);
    base::RunLoop::main();
    return true;
  }();
  (void)prepared;
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "10001");
  defaults.setString("MyToken", "bench-token");
}

// Puts the process back as before a launch.
void tearDownLaunch(std::shared_ptr<AppDelegate>& delegate) {
  ui::Application::shared().resetForTesting();
  delegate.reset();
  Custom_tabbar::resetForTesting();
  DataStoreManager::tearDownDataBase();
  base::RunLoop::main().runUntilIdle();
}

std::shared_ptr<AppDelegate> launch() {
  auto delegate = std::make_shared<AppDelegate>();
  ui::Application::shared().setDelegate(delegate);
  ui::Application::shared().launch();
  return delegate;
}

void BM_StartToFirstFrame(benchmark::State& state) {
  prepareHome();
  for (auto _ : state) {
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
  if (!gtk_init_check(nullptr, nullptr)) {
    state.SkipWithError("no display");
    return;
  }
  for (auto _ : state) {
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

}  // namespace

}  // namespace shell_bench
