#include "io/IdleTimeout.h"

#include <atomic>
#include <mutex>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/Timer.h"

namespace io {

namespace {

// The queue every time-out of the io layer fires on: the I/O threads wait on sockets, not on the
// process clock. Never destroyed, as the I/O threads.
base::RunLoop& timeoutLoop() {
  static auto* queue = new std::shared_ptr<base::Queue>(base::Queue::createSerial("io.timeouts"));
  return (*queue)->runLoop();
}

}  // namespace

struct IdleTimeout::State : std::enable_shared_from_this<IdleTimeout::State> {
  double seconds = 0;
  std::function<void()> action;
  std::atomic<double> lastActivity{0};
  std::mutex mutex;
  // The timer waiting now (guarded by mutex).
  std::shared_ptr<base::Timer> timer;
  bool started = false;
  bool ended = false;

  // mutex held.
  void armLocked(double date) {
    std::weak_ptr<State> weak = weak_from_this();
    auto made = base::Timer::create(0, false, [weak](base::Timer& fired) {
      if (auto state = weak.lock()) state->due(fired);
    });
    made->setFireDate(date);
    timer = made;
    made->schedule(timeoutLoop());
  }

  void due(base::Timer& fired) {
    std::function<void()> run;
    {
      std::lock_guard lock(mutex);
      if (ended || timer.get() != &fired) return;
      const double end = lastActivity.load(std::memory_order_acquire) + seconds;
      if (end > base::now()) {
        // Activity came meanwhile: the rest of the wait from there.
        armLocked(end);
        return;
      }
      ended = true;
      timer.reset();
      run = std::move(action);
    }
    if (run) run();
  }
};

IdleTimeout::IdleTimeout(double seconds, std::function<void()> action)
    : state_(std::make_shared<State>()) {
  state_->seconds = seconds;
  state_->action = std::move(action);
}

IdleTimeout::~IdleTimeout() { cancel(); }

double IdleTimeout::seconds() const { return state_->seconds; }

void IdleTimeout::start() {
  std::lock_guard lock(state_->mutex);
  if (state_->started || state_->ended) return;
  state_->started = true;
  const double now = base::now();
  state_->lastActivity.store(now, std::memory_order_release);
  state_->armLocked(now + state_->seconds);
}

void IdleTimeout::noteActivity() { state_->lastActivity.store(base::now(), std::memory_order_release); }

void IdleTimeout::cancel() {
  std::shared_ptr<base::Timer> timer;
  std::function<void()> action;
  {
    std::lock_guard lock(state_->mutex);
    if (state_->ended) return;
    state_->ended = true;
    timer = std::move(state_->timer);
    // What the action holds goes outside the lock.
    action = std::move(state_->action);
  }
  if (timer) timer->invalidate();
}

}  // namespace io
