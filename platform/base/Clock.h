#pragma once
// The process clock: wall time in seconds since 1970. Every timer, delay and time-out reads it.
// Tests install a VirtualClock and move time forward by hand.

#include <functional>
#include <memory>

namespace base {

// A date far in the future (the year 4001), used to park a timer.
inline constexpr double kDistantFuture = 64092211200.0;

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since 1 January 1970 UTC, with fractions.
  virtual double now() const = 0;
  virtual bool isVirtual() const { return false; }

  // The clock of the process; the real one unless a virtual clock was installed.
  static Clock& current();
  static void install(std::shared_ptr<Clock> clock);
};

class RealClock final : public Clock {
 public:
  double now() const override;
};

// A clock that only moves when told to. advance() fires due timers of every run loop in the
// order of their fire dates, stepping the time from one fire date to the next.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double start);
  double now() const override;
  bool isVirtual() const override { return true; }

  // Installs a new virtual clock starting at `start` as the process clock and returns it.
  static VirtualClock& installNew(double start);

  // Moves time forward by `seconds`, running every timer that falls due on the way and the work
  // it queues. Call on the main thread.
  void advance(double seconds);
  // As advance(), and after every step (the timers due at one date, and the work they queued)
  // runs `betweenSteps` before the time moves on: a test waits there for what those timers set
  // going on other threads (the answer to a request), so that it comes in at the same time
  // however long the other threads take.
  void advance(double seconds, const std::function<void()>& betweenSteps);
  // Sets the time without running anything (for tests that need a given date).
  void setNow(double seconds);
  // Sets the time to `start` without running anything and moves every timer by the same amount,
  // so that each stays due after the wait it had left. Tests begin every case at one moment.
  void restartAt(double start);

 private:
  void setTime(double seconds);
  std::shared_ptr<struct VirtualClockState> state_;
};

// Current time of the process clock.
double now();
// Milliseconds since 1970, truncated.
long long nowMs();

}  // namespace base
