#include "base/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/Timer.h"

namespace base {

namespace {

std::recursive_mutex& registryMutex() {
  static auto* mutex = new std::recursive_mutex;
  return *mutex;
}
std::vector<RunLoop*>& registry() {
  static auto* loops = new std::vector<RunLoop*>;
  return *loops;
}

// Bumped whenever work is queued or finishes anywhere; lets drainAllLoops() tell a quiet moment
// from a hand-over between two loops.
std::atomic<unsigned long long> gActivity{0};

// A drain that waits for another loop's work sleeps here until the next bump rather than
// polling, so that its thread spends no time of its own while the other works.
std::atomic<int> gDrainWaiters{0};
std::mutex& drainMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}
std::condition_variable& drainWake() {
  static auto* wake = new std::condition_variable;
  return *wake;
}

void bumpActivity() {
  gActivity.fetch_add(1);
  if (gDrainWaiters.load() > 0) {
    std::lock_guard lock(drainMutex());
    drainWake().notify_all();
  }
}

// Waits until the activity count moves on from `seen`, or a millisecond passes (a timer of a
// real clock comes due without any bump).
void waitForActivity(unsigned long long seen) {
  std::unique_lock lock(drainMutex());
  gDrainWaiters.fetch_add(1);
  drainWake().wait_for(lock, std::chrono::milliseconds(1),
                       [seen] { return gActivity.load() != seen; });
  gDrainWaiters.fetch_sub(1);
}

thread_local RunLoop* tCurrentLoop = nullptr;

}  // namespace

struct RunLoop::State {
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<Task> tasks;
  std::vector<std::shared_ptr<Timer>> timers;
  std::function<void()> wakeupHandler;
  std::thread::id thread;
  bool bound = false;
  bool stopped = false;
  bool inRun = false;
  bool driven = false;
  bool isMain = false;
  int busy = 0;
  unsigned long long wakeups = 0;
};

RunLoop::RunLoop() : state_(std::make_unique<State>()) {
  std::lock_guard lock(registryMutex());
  registry().push_back(this);
}

RunLoop::~RunLoop() {
  {
    std::lock_guard lock(registryMutex());
    auto& loops = registry();
    loops.erase(std::remove(loops.begin(), loops.end(), this), loops.end());
  }
  // Timers still on this loop (a serial queue that goes away with a repeating timer on it) stay
  // valid but are on no loop any more: invalidating one later must not reach this loop.
  std::vector<std::shared_ptr<Timer>> timers;
  {
    std::lock_guard lock(state_->mutex);
    timers.swap(state_->timers);
  }
  for (const auto& timer : timers) {
    std::lock_guard timerLock(timer->mutex_);
    if (timer->loop_ == this) timer->loop_ = nullptr;
  }
}

RunLoop& RunLoop::main() {
  static RunLoop* loop = [] {
    auto* made = new RunLoop;
    made->state_->isMain = true;
    made->bindToCurrentThread();
    return made;
  }();
  return *loop;
}

RunLoop* RunLoop::current() { return tCurrentLoop; }

bool RunLoop::isCurrent() const {
  std::lock_guard lock(state_->mutex);
  return state_->bound && state_->thread == std::this_thread::get_id();
}

void RunLoop::bindToCurrentThread() {
  {
    std::lock_guard lock(state_->mutex);
    state_->thread = std::this_thread::get_id();
    state_->bound = true;
  }
  tCurrentLoop = this;
}

void RunLoop::post(Task task) {
  std::function<void()> handler;
  {
    std::lock_guard lock(state_->mutex);
    state_->tasks.push_back(std::move(task));
    ++state_->wakeups;
    handler = state_->wakeupHandler;
    // Woken under the lock: a loop whose owner waits on this lock to end it cannot go away while
    // the poster still wakes it.
    state_->wake.notify_all();
  }
  bumpActivity();
  if (handler) handler();
}

void RunLoop::addTimer(std::shared_ptr<Timer> timer) {
  if (!timer) return;
  std::function<void()> handler;
  {
    std::lock_guard lock(state_->mutex);
    auto& timers = state_->timers;
    if (std::find(timers.begin(), timers.end(), timer) == timers.end()) timers.push_back(timer);
    ++state_->wakeups;
    handler = state_->wakeupHandler;
    state_->wake.notify_all();
  }
  bumpActivity();
  if (handler) handler();
}

void RunLoop::removeTimer(const Timer* timer) {
  std::lock_guard lock(state_->mutex);
  auto& timers = state_->timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(),
                              [timer](const auto& held) { return held.get() == timer; }),
               timers.end());
}

bool RunLoop::runOnce() {
  bool ran = false;
  std::deque<Task> batch;
  {
    std::lock_guard lock(state_->mutex);
    batch.swap(state_->tasks);
    if (!batch.empty()) ++state_->busy;
  }
  if (!batch.empty()) {
    // Each task goes as soon as it has run, so what it captured is let go before the next task
    // and before the loop can report itself idle.
    for (auto& task : batch) {
      if (task) task();
      task = nullptr;
    }
    ran = true;
    {
      std::lock_guard lock(state_->mutex);
      --state_->busy;
    }
    bumpActivity();
  }

  const double now = Clock::current().now();
  std::vector<std::shared_ptr<Timer>> due;
  {
    std::lock_guard lock(state_->mutex);
    for (const auto& timer : state_->timers) {
      if (timer->isValid() && timer->fireDate() <= now) due.push_back(timer);
    }
    if (!due.empty()) ++state_->busy;
  }
  if (!due.empty()) {
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
      if (a->fireDate() != b->fireDate()) return a->fireDate() < b->fireDate();
      return a->sequence() < b->sequence();
    });
    for (const auto& timer : due) {
      if (timer->isValid() && timer->fireDate() <= now) timer->fireFromLoop(now);
    }
    ran = true;
    // Timers that are done leave the loop, and what their blocks hold goes (outside the lock, as
    // letting it go may post) before the loop can report itself idle.
    std::vector<std::shared_ptr<Timer>> done;
    {
      std::lock_guard lock(state_->mutex);
      auto& timers = state_->timers;
      auto firstDone = std::stable_partition(timers.begin(), timers.end(),
                                             [](const auto& held) { return held->isValid(); });
      std::move(firstDone, timers.end(), std::back_inserter(done));
      timers.erase(firstDone, timers.end());
    }
    due.clear();
    done.clear();
    {
      std::lock_guard lock(state_->mutex);
      --state_->busy;
    }
    bumpActivity();
  }
  return ran;
}

void RunLoop::runUntilIdle() {
  while (runOnce()) {
  }
}

void RunLoop::run() {
  bindToCurrentThread();
  {
    std::lock_guard lock(state_->mutex);
    state_->inRun = true;
    state_->driven = true;
  }
  for (;;) {
    runUntilIdle();
    std::unique_lock lock(state_->mutex);
    if (state_->stopped) break;
    if (!state_->tasks.empty()) continue;
    const unsigned long long seen = state_->wakeups;
    std::optional<double> next;
    for (const auto& timer : state_->timers) {
      if (!timer->isValid()) continue;
      const double date = timer->fireDate();
      if (!next || date < *next) next = date;
    }
    // Sleep until the next timer by the process clock; a virtual clock wakes us when it moves,
    // so its waits are only a safety net.
    auto wait = std::chrono::milliseconds(200);
    if (next && !Clock::current().isVirtual()) {
      const double seconds = *next - Clock::current().now();
      if (seconds <= 0) continue;
      wait = std::min(wait, std::chrono::milliseconds(static_cast<long long>(seconds * 1000) + 1));
    } else if (next && *next <= Clock::current().now()) {
      continue;
    }
    state_->wake.wait_for(lock, wait, [&] {
      return state_->stopped || !state_->tasks.empty() || state_->wakeups != seen;
    });
  }
  std::lock_guard lock(state_->mutex);
  state_->inRun = false;
  state_->driven = false;
}

void RunLoop::stop() {
  {
    std::lock_guard lock(state_->mutex);
    state_->stopped = true;
    ++state_->wakeups;
    state_->wake.notify_all();
  }
}

bool RunLoop::isIdle() const {
  const double now = Clock::current().now();
  std::lock_guard lock(state_->mutex);
  if (!state_->tasks.empty() || state_->busy > 0) return false;
  for (const auto& timer : state_->timers) {
    if (timer->isValid() && timer->fireDate() <= now) return false;
  }
  return true;
}

bool RunLoop::isDriven() const {
  std::lock_guard lock(state_->mutex);
  return state_->isMain || state_->driven;
}

void RunLoop::markDriven() {
  std::lock_guard lock(state_->mutex);
  state_->driven = true;
}

std::optional<double> RunLoop::nextFireDate() const {
  std::lock_guard lock(state_->mutex);
  std::optional<double> next;
  for (const auto& timer : state_->timers) {
    if (!timer->isValid()) continue;
    const double date = timer->fireDate();
    if (!next || date < *next) next = date;
  }
  return next;
}

void RunLoop::shiftTimers(double seconds) {
  std::vector<std::shared_ptr<Timer>> timers;
  {
    std::lock_guard lock(state_->mutex);
    timers = state_->timers;
  }
  for (const auto& timer : timers) {
    if (!timer->isValid()) continue;
    const double date = timer->fireDate();
    if (date >= kDistantFuture) continue;
    timer->setFireDate(date + seconds);
  }
}

void RunLoop::setWakeupHandler(std::function<void()> handler) {
  std::lock_guard lock(state_->mutex);
  state_->wakeupHandler = std::move(handler);
}

void RunLoop::wakeUp() {
  std::function<void()> handler;
  {
    std::lock_guard lock(state_->mutex);
    ++state_->wakeups;
    handler = state_->wakeupHandler;
    state_->wake.notify_all();
  }
  if (handler) handler();
}

void RunLoop::wakeUpForTime(double now) {
  std::function<void()> handler;
  {
    std::lock_guard lock(state_->mutex);
    bool due = static_cast<bool>(state_->wakeupHandler);
    for (const auto& timer : state_->timers) {
      if (due) break;
      due = timer->isValid() && timer->fireDate() <= now;
    }
    if (!due) return;
    ++state_->wakeups;
    handler = state_->wakeupHandler;
    state_->wake.notify_all();
  }
  if (handler) handler();
}

void RunLoop::forEachLoop(const std::function<void(RunLoop&)>& visit) {
  // Held while visiting, so that no loop is destroyed under the visitor.
  std::lock_guard lock(registryMutex());
  const std::vector<RunLoop*> loops = registry();
  for (RunLoop* loop : loops) visit(*loop);
}

void drainAllLoops() {
  RunLoop& mainLoop = RunLoop::main();
  for (;;) {
    const unsigned long long before = gActivity.load();
    bool ran = false;
    while (mainLoop.runOnce()) ran = true;
    const unsigned long long seen = gActivity.load();
    bool othersIdle = true;
    RunLoop::forEachLoop([&](RunLoop& loop) {
      if (&loop == &mainLoop || !loop.isDriven()) return;
      if (!loop.isIdle()) othersIdle = false;
    });
    if (!ran && othersIdle && mainLoop.isIdle() && gActivity.load() == before) return;
    if (!othersIdle) waitForActivity(seen);
  }
}

}  // namespace base
