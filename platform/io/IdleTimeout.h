#pragma once
// A time-out of a transfer on the process clock: its action runs once, when the seconds have
// passed without activity. Activity is noted from any thread for the cost of a store; the timer
// (on the io layer's own time-out queue) looks at the latest activity when it comes due and
// waits out the rest. Without activity noted it is a plain one-shot time-out.

#include <functional>
#include <memory>

namespace io {

class IdleTimeout {
 public:
  IdleTimeout(double seconds, std::function<void()> action);
  // Cancels.
  ~IdleTimeout();
  IdleTimeout(const IdleTimeout&) = delete;
  IdleTimeout& operator=(const IdleTimeout&) = delete;

  double seconds() const;

  // Counts from now. Once only; nothing after cancel().
  void start();
  // The wait starts again from now. Any thread.
  void noteActivity();
  // The action will not start after this returns (one already running goes on). Any thread.
  void cancel();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace io
