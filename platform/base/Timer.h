#pragma once
// A timer on a run loop: one-shot or repeating, can be invalidated, paused and resumed by moving
// its next fire date. Fire dates are on the process clock.

#include <functional>
#include <memory>
#include <mutex>

namespace base {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  using Block = std::function<void(Timer&)>;

  // A timer that is not yet on a loop; its first fire date is now + interval.
  static std::shared_ptr<Timer> create(double interval, bool repeats, Block block);
  // A timer scheduled on `loop`, or on the calling thread's loop (the main loop when the thread
  // has none).
  static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Block block,
                                          RunLoop* loop = nullptr);

  void schedule(RunLoop& loop);
  // Stops the timer for good and drops it from its loop.
  void invalidate();
  bool isValid() const;

  double fireDate() const;
  void setFireDate(double date);
  double timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }

  // Runs the block now; a one-shot timer is invalidated after it.
  void fire();

  // Parks the timer: its next fire date moves to the distant future. Nothing when invalid.
  void pauseTimer();
  // Next fire date now. Nothing when invalid.
  void resumeTimer();
  // Next fire date now + seconds. Nothing when invalid.
  void resumeTimerAfterTimeInterval(double seconds);

  // Order of creation, to fire timers with equal dates in the order they were made.
  unsigned long long sequence() const { return sequence_; }

  Timer(double interval, bool repeats, Block block);

 private:
  friend class RunLoop;
  // Called by the loop when due: fires and moves a repeating timer to its next date.
  void fireFromLoop(double now);

  mutable std::mutex mutex_;
  double interval_ = 0;
  bool repeats_ = false;
  Block block_;
  double fireDate_ = 0;
  bool valid_ = true;
  RunLoop* loop_ = nullptr;
  unsigned long long sequence_ = 0;
  unsigned long long fireDateChanges_ = 0;
};

}  // namespace base
