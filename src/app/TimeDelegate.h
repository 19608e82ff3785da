#pragma once
// What a chat-room countdown tells its owner. Every operation is optional. Ticks and the stop
// at the end of the count come on the countdown's own thread; the others on the thread that
// started, restarted or stopped it. A delegate moves to the main queue before it touches views.

#include <cstdint>

class TimeDelegate {
 public:
  virtual ~TimeDelegate() = default;

  // Every tick, with the remaining seconds after the count was lowered.
  virtual void timingTime(int64_t time) {}
  // A countdown starts, with 180.
  virtual void startTimer(int64_t time) {}
  // A countdown is taken up again, with the remaining seconds.
  virtual void restartTimer(int64_t time) {}
  virtual void resetTimer() {}
  // A countdown stops (also when it runs out).
  virtual void stopTimer() {}
};
