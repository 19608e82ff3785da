/*
 * Serves the process time through one atomic pointer, which holds either the real clock or the
 * clock installed last. When virtual time moves, the new value is stored before the run loops are
 * told, so a loop that wakes up reads the new time. Stepping forward repeats three moves until no
 * timer is due by the target: find the earliest fire date, set the time to it, drain the loops. A
 * frame tick does the same with the main loop alone.
 */
#include "base/Clock.h"
#include "base/FrameClock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include "base/RunLoop.h"

namespace base {

namespace {

std::mutex gClocksMutex;
// Every clock ever installed stays alive: a thread may still be reading an older one.
std::vector<std::shared_ptr<Clock>>& installedClocks() {
  static auto* clocks = new std::vector<std::shared_ptr<Clock>>;
  return *clocks;
}
std::atomic<Clock*> gCurrent{nullptr};

}  // namespace

Clock& Clock::current() {
  Clock* clock = gCurrent.load(std::memory_order_acquire);
  if (clock != nullptr) return *clock;
  static RealClock* real = new RealClock;
  Clock* expected = nullptr;
  // Another thread may install a clock after the first load. The exchange then fails and leaves
  // that clock in place, and the load below returns it.
  gCurrent.compare_exchange_strong(expected, real);
  return *gCurrent.load(std::memory_order_acquire);
}

void Clock::install(std::shared_ptr<Clock> clock) {
  std::lock_guard lock(gClocksMutex);
  // The list takes ownership before the raw pointer is published, so current() cannot return a
  // clock that nobody keeps alive.
  installedClocks().push_back(clock);
  gCurrent.store(clock.get(), std::memory_order_release);
  RunLoop::forEachLoop([](RunLoop& loop) { loop.wakeUp(); });
}

double RealClock::now() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

struct VirtualClockState {
  std::atomic<double> now{0};
};

VirtualClock::VirtualClock(double start) : state_(std::make_shared<VirtualClockState>()) {
  state_->now.store(start);
}

double VirtualClock::now() const { return state_->now.load(std::memory_order_acquire); }

VirtualClock& VirtualClock::installNew(double start) {
  auto clock = std::make_shared<VirtualClock>(start);
  VirtualClock& ref = *clock;
  Clock::install(std::move(clock));
  return ref;
}

void VirtualClock::setTime(double seconds) {
  state_->now.store(seconds, std::memory_order_release);
  RunLoop::forEachLoop([seconds](RunLoop& loop) { loop.wakeUpForTime(seconds); });
}

void VirtualClock::setNow(double seconds) { setTime(seconds); }

void VirtualClock::restartAt(double start) {
  // Taken before the time changes. With now at 100 and a timer due at 105, restartAt(1000) shifts
  // the timer by 900 to 1005, so its 5 seconds of waiting remain.
  const double shift = start - now();
  RunLoop::forEachLoop([shift](RunLoop& loop) { loop.shiftTimers(shift); });
  setTime(start);
}

void VirtualClock::advance(double seconds) { advance(seconds, {}); }

void VirtualClock::advance(double seconds, const std::function<void()>& betweenSteps) {
  const double target = now() + std::max(0.0, seconds);
  // Work already queued can set timers of its own, so it runs before the first search for a fire
  // date.
  drainAllLoops();
  if (betweenSteps) betweenSteps();
  for (;;) {
    std::optional<double> next;
    RunLoop::forEachLoop([&](RunLoop& loop) {
      if (!loop.isDriven()) return;
      auto date = loop.nextFireDate();
      if (date && (!next || *date < *next)) next = date;
    });
    if (!next || *next > target) break;
    // An overdue timer has a date before now; it is run at the present time, because the time must
    // not step back.
    if (*next > now()) setTime(*next);
    drainAllLoops();
    if (betweenSteps) betweenSteps();
    // A timer that stays due after a drain belongs to a loop nobody runs; stop stepping on it.
    auto after = std::optional<double>();
    RunLoop::forEachLoop([&](RunLoop& loop) {
      if (!loop.isDriven()) return;
      auto date = loop.nextFireDate();
      if (date && (!after || *date < *after)) after = date;
    });
    if (after && *after <= now()) break;
  }
  setTime(target);
  drainAllLoops();
  if (betweenSteps) betweenSteps();
}

void tickFrame(VirtualClock& clock, double seconds) {
  RunLoop& mainLoop = RunLoop::main();
  const double target = clock.now() + std::max(0.0, seconds);
  mainLoop.runUntilIdle();
  for (auto next = mainLoop.nextFireDate(); next && *next <= target;
       next = mainLoop.nextFireDate()) {
    if (*next > clock.now()) clock.setNow(*next);
    // A timer that stays due after the loop ran belongs to nothing that fires it; stop on it.
    if (!mainLoop.runOnce()) break;
    mainLoop.runUntilIdle();
  }
  clock.setNow(target);
  mainLoop.runUntilIdle();
}

double now() { return Clock::current().now(); }

long long nowMs() { return static_cast<long long>(std::floor(now() * 1000.0)); }

}  // namespace base
