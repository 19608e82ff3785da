#pragma once
// The new-message vibration, at most once per burst: after a pulse the next one needs half a
// second without any further request. Independent of the alert tone.

#include <memory>
#include <mutex>

namespace base {
class RunLoop;
class Timer;
}  // namespace base

class VibrationSong {
 public:
  // Requests the vibration: it is given when the instance is ready, and every request restarts
  // the half-second wait after which it is ready again. The wait is one timer on the calling
  // thread's run loop for a whole burst: it looks at the last request when it fires.
  static void vibrationSong();

  // The instance, made by the first request.
  static VibrationSong& singleton();

  VibrationSong(const VibrationSong&) = delete;
  VibrationSong& operator=(const VibrationSong&) = delete;

  // The timer's target: ready again, and the timer ends.
  void timerDown();

  // Whether a vibration may be given now (true at creation).
  bool sound() const;
  // The running re-arm timer, or nullptr.
  std::shared_ptr<base::Timer> timer() const;

  // Ready again, with no timer (the state of a new process).
  void resetForTesting();

 private:
  VibrationSong() = default;
  void request();

  mutable std::mutex mutex_;
  bool sound_ = true;
  std::shared_ptr<base::Timer> timer_;
  // The loop the timer is on, and when the last request came (process clock).
  base::RunLoop* timerLoop_ = nullptr;
  double lastRequest_ = 0;
};
