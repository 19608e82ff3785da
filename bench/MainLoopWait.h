#pragma once
// The benchmarks' main thread between turns of the main loop while it waits for the program's
// other threads: it sleeps until the loop is given work (or a bound passes), as the program's own
// event loop does. A thread that spun instead would take a processor from the threads it waits
// for on a machine of few cores, and the program would be charged for the benchmark's spinning.

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "base/RunLoop.h"

namespace bench_support {

// Lives on the main thread for the length of a wait; the main loop's wake-up handler is its own
// meanwhile (none is set before or after it).
class MainLoopWait {
 public:
  MainLoopWait() : state_(std::make_shared<State>()) {
    // The handler keeps the state: a thread that took the handler just before the wait ended may
    // still call it.
    base::RunLoop::main().setWakeupHandler([state = state_] {
      {
        std::lock_guard lock(state->mutex);
        state->woken = true;
      }
      state->wake.notify_one();
    });
  }
  ~MainLoopWait() { base::RunLoop::main().setWakeupHandler(nullptr); }
  MainLoopWait(const MainLoopWait&) = delete;
  MainLoopWait& operator=(const MainLoopWait&) = delete;

  // Runs one turn of the main loop; when it had nothing to run, sleeps until work is posted to
  // it or `bound` passes (the loop's timers and the caller's own checks come at least that often).
  void turn(std::chrono::microseconds bound = std::chrono::milliseconds(1)) {
    {
      // Work posted from here on wakes the sleep below.
      std::lock_guard lock(state_->mutex);
      state_->woken = false;
    }
    if (base::RunLoop::main().runOnce()) return;
    std::unique_lock lock(state_->mutex);
    state_->wake.wait_for(lock, bound, [this] { return state_->woken; });
  }

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable wake;
    bool woken = false;
  };
  std::shared_ptr<State> state_;
};

}  // namespace bench_support
