#pragma once
// A run loop: runs posted tasks and due timers on one thread. The main thread has the main loop;
// every serial queue has a loop of its own. There is one mode: timers fire while a list scrolls.

#include <functional>
#include <memory>
#include <optional>

namespace base {

class Timer;

class RunLoop {
 public:
  using Task = std::function<void()>;

  RunLoop();
  ~RunLoop();
  RunLoop(const RunLoop&) = delete;
  RunLoop& operator=(const RunLoop&) = delete;

  // The main loop, bound to the thread that first asks for it (the program's or the test's
  // main thread).
  static RunLoop& main();
  // The loop of the calling thread, or nullptr on a thread without one.
  static RunLoop* current();
  bool isCurrent() const;

  // Makes this loop the calling thread's loop. Serial queues call it on their own thread.
  void bindToCurrentThread();

  // Queues a task; safe from any thread.
  void post(Task task);
  // Keeps the timer and fires it when due. Safe from any thread.
  void addTimer(std::shared_ptr<Timer> timer);
  void removeTimer(const Timer* timer);

  // Runs the tasks queued before the call and the timers due now. Returns whether it ran anything.
  bool runOnce();
  // Runs tasks and due timers until none is left; never waits for time to pass.
  void runUntilIdle();
  // Runs until stop(), sleeping until the next task or timer.
  void run();
  void stop();

  // No queued task, no task running and no timer due.
  bool isIdle() const;
  // Whether some thread runs this loop (the main loop, or a loop inside run()). Loops nobody runs
  // are left out when the virtual clock waits for work to finish.
  bool isDriven() const;
  // Declares that a thread is about to run this loop (called before that thread starts, so that
  // work queued meanwhile is waited for).
  void markDriven();
  // The earliest fire date of a valid timer, if any.
  std::optional<double> nextFireDate() const;
  // Moves the fire date of every valid timer by `seconds`; parked timers stay parked. The virtual
  // clock calls it when it jumps, so that each timer keeps its remaining wait.
  void shiftTimers(double seconds);

  // Called from any thread when new work arrives or the clock changes (the desktop shell uses it
  // to wake its own event loop).
  void setWakeupHandler(std::function<void()> handler);
  void wakeUp();
  // The clock moved to `now`: wakes the loop only where that changes what it waits for (a timer
  // came due) or a wakeup handler listens; a loop asleep on an empty queue sleeps on.
  void wakeUpForTime(double now);

  // Every loop of the process (for the virtual clock).
  static void forEachLoop(const std::function<void(RunLoop&)>& visit);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Runs the main loop and waits for every other loop to be idle, until all are idle at once.
// Tests call it to let queued work (on any queue) finish. Call on the main thread.
void drainAllLoops();

}  // namespace base
