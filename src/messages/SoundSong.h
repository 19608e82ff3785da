#pragma once
// The new-message alert tone, at most once per burst: after a tone the next one needs half a
// second without any further request.

#include <memory>
#include <mutex>

namespace base {
class RunLoop;
class Timer;
}  // namespace base

class SoundSong {
 public:
  // Requests the tone: it plays when the instance is ready, and every request restarts the
  // half-second wait after which it is ready again. The wait is one timer on the calling thread's
  // run loop for a whole burst: it looks at the last request when it fires.
  static void soundSong();

  // The instance, made by the first request.
  static SoundSong& singleton();

  SoundSong(const SoundSong&) = delete;
  SoundSong& operator=(const SoundSong&) = delete;

  // The timer's target: ready again, and the timer ends.
  void timerDown();

  // Whether a tone may play now (true at creation).
  bool sound() const;
  // The running re-arm timer, or nullptr.
  std::shared_ptr<base::Timer> timer() const;

  // Ready again, with no timer (the state of a new process).
  void resetForTesting();

 private:
  SoundSong() = default;
  void request();

  mutable std::mutex mutex_;
  bool sound_ = true;
  std::shared_ptr<base::Timer> timer_;
  // The loop the timer is on, and when the last request came (process clock).
  base::RunLoop* timerLoop_ = nullptr;
  double lastRequest_ = 0;
};
