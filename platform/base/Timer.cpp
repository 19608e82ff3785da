/*
 * Holds a block with the date it is next due and lets a run loop call it back. A timer is made
 * first and put on a loop second; the loop then enters through fireFromLoop, which runs the block
 * and either ends a one-shot timer or moves a repeating one forward. mutex_ guards the state that
 * changes after construction, and it is let go before the block runs or the loop is called, so a
 * block may call methods of its own timer.
 */
#include "base/Timer.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/Clock.h"
#include "base/RunLoop.h"

namespace base {

namespace {
std::atomic<unsigned long long> gTimerSequence{0};
// The shortest repeat interval; a repeating timer never fires in a tight loop.
constexpr double kMinimumInterval = 0.0001;
}  // namespace

Timer::Timer(double interval, bool repeats, Block block)
    : interval_(repeats ? std::max(interval, kMinimumInterval) : std::max(interval, 0.0)),
      repeats_(repeats),
      block_(std::move(block)),
      fireDate_(Clock::current().now() + interval_),
      sequence_(gTimerSequence.fetch_add(1)) {}

std::shared_ptr<Timer> Timer::create(double interval, bool repeats, Block block) {
  return std::make_shared<Timer>(interval, repeats, std::move(block));
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Block block,
                                        RunLoop* loop) {
  auto timer = create(interval, repeats, std::move(block));
  RunLoop* target = loop != nullptr ? loop : RunLoop::current();
  if (target == nullptr) target = &RunLoop::main();
  timer->schedule(*target);
  return timer;
}

void Timer::schedule(RunLoop& loop) {
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    loop_ = &loop;
  }
  // shared_from_this needs a timer already owned by a shared_ptr, as create makes it; on any other
  // it throws.
  loop.addTimer(shared_from_this());
}

void Timer::invalidate() {
  RunLoop* loop = nullptr;
  Block released;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    loop = loop_;
    loop_ = nullptr;
    // Drop the block (and what it holds) outside the lock; a block that invalidates its own
    // timer keeps running on the copy the loop made.
    released = std::move(block_);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    block_ = nullptr;
  }
  if (loop != nullptr) loop->removeTimer(this);
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

double Timer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

void Timer::setFireDate(double date) {
  RunLoop* loop = nullptr;
  {
    std::lock_guard lock(mutex_);
    fireDate_ = date;
    // Counted even when the date stays equal, so that fireFromLoop can tell that the block chose a
    // date itself.
    ++fireDateChanges_;
    loop = loop_;
  }
  if (loop != nullptr) loop->wakeUp();
}

// Leaves fireDate_ alone: firing a repeating timer by hand does not shift its schedule.
void Timer::fire() {
  Block block;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    block = block_;
  }
  if (block) block(*this);
  if (!repeats_) invalidate();
}

void Timer::fireFromLoop(double now) {
  Block block;
  unsigned long long changesBefore = 0;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    block = block_;
    changesBefore = fireDateChanges_;
  }
  if (block) block(*this);
  if (!repeats_) {
    invalidate();
    return;
  }
  std::lock_guard lock(mutex_);
  // A block that paused, moved or invalidated its timer has the last word; going on would
  // overwrite its date.
  if (!valid_ || fireDateChanges_ != changesBefore) return;
  // The next date on the timer's own grid, past now: missed firings are skipped, not queued.
  double next = fireDate_ + interval_;
  // With interval 1, fire date 10 and now 13.2, next starts at 11, ceil(2.2) adds 3 and the result
  // is 14. The small term pushes an exact hit past now: at 13 the result is also 14.
  if (next <= now) next += std::ceil((now - next) / interval_ + 1e-9) * interval_;
  if (next <= now) next = now + interval_;
  fireDate_ = next;
}

void Timer::pauseTimer() {
  if (!isValid()) return;
  setFireDate(kDistantFuture);
}

void Timer::resumeTimer() {
  if (!isValid()) return;
  setFireDate(Clock::current().now());
}

void Timer::resumeTimerAfterTimeInterval(double seconds) {
  if (!isValid()) return;
  setFireDate(Clock::current().now() + seconds);
}

}  // namespace base
