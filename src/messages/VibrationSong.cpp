/*
 * Plays the system vibration when sound_ is set, then clears the flag until timerDown sets it
 * again. The mutex guards the flag and the timer, which requests share with the timer's callback.
 */
#include "messages/VibrationSong.h"

#include "base/Timer.h"
#include "media/SystemSounds.h"

namespace {
constexpr double kVibrationRearmSeconds = 0.5;
}  // namespace

VibrationSong& VibrationSong::singleton() {
  static VibrationSong instance;
  return instance;
}

void VibrationSong::vibrationSong() { singleton().request(); }

void VibrationSong::request() {
  std::lock_guard lock(mutex_);
  if (sound_) {
    media::SystemSounds::current()->play(media::kSystemSoundVibrate);
    sound_ = false;
  }
  // Cancelling the earlier timer makes the half second count from this request: requests at 0 and
  // 0.3 s re-arm at 0.8 s.
  if (timer_) timer_->invalidate();
  timer_ = base::Timer::scheduled(kVibrationRearmSeconds, true, [this](base::Timer& fired) {
    // A timer replaced by a later request on another thread may still fire once: ignore it.
    if (timer().get() == &fired) timerDown();
  });
}

void VibrationSong::timerDown() {
  std::lock_guard lock(mutex_);
  sound_ = true;
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool VibrationSong::sound() const {
  std::lock_guard lock(mutex_);
  return sound_;
}

std::shared_ptr<base::Timer> VibrationSong::timer() const {
  std::lock_guard lock(mutex_);
  return timer_;
}

void VibrationSong::resetForTesting() { timerDown(); }
