#include "messages/SoundSong.h"

#include "base/Timer.h"
#include "media/SystemSounds.h"

namespace {
constexpr double kSoundRearmSeconds = 0.5;
}  // namespace

SoundSong& SoundSong::singleton() {
  static SoundSong instance;
  return instance;
}

void SoundSong::soundSong() { singleton().request(); }

void SoundSong::request() {
  std::lock_guard lock(mutex_);
  if (sound_) {
    media::SystemSounds::current()->play(media::kSystemSoundNewMessage);
    sound_ = false;
  }
  if (timer_) timer_->invalidate();
  timer_ = base::Timer::scheduled(kSoundRearmSeconds, true, [this](base::Timer& fired) {
    // A timer replaced by a later request on another thread may still fire once: ignore it.
    if (timer().get() == &fired) timerDown();
  });
}

void SoundSong::timerDown() {
  std::lock_guard lock(mutex_);
  sound_ = true;
  if (timer_) timer_->invalidate();
  timer_.reset();
}

bool SoundSong::sound() const {
  std::lock_guard lock(mutex_);
  return sound_;
}

std::shared_ptr<base::Timer> SoundSong::timer() const {
  std::lock_guard lock(mutex_);
  return timer_;
}

void SoundSong::resetForTesting() { timerDown(); }
