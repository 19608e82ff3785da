#pragma once
// Lets GTK's main loop run the app's main run loop: a wake-up from any thread (new work, a new
// timer, the clock moved) asks GLib for one turn, which runs the loop's due work once; the next
// timer's fire date becomes a GLib time-out (not with a virtual clock, whose time moves only
// when told). Nothing polls: between work and timers GLib sleeps.

#include <functional>
#include <memory>

namespace base {
class RunLoop;
}

namespace desktop {

class GtkRunLoopDriver {
 public:
  // Drives `loop` (the main loop) from the thread's default GLib context. `afterTurn` runs on
  // the main thread after every turn that ran the loop (the window checks for damage there).
  GtkRunLoopDriver(base::RunLoop& loop, std::function<void()> afterTurn);
  // Stops driving: pending GLib sources do nothing; the loop's wake-up handler is cleared.
  ~GtkRunLoopDriver();
  GtkRunLoopDriver(const GtkRunLoopDriver&) = delete;
  GtkRunLoopDriver& operator=(const GtkRunLoopDriver&) = delete;

  // Runs one turn now (as a wake-up would).
  void turn();
  unsigned long long turns() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace desktop
