#include "messages/SoundSong.h"

#include "base/Clock.h"
#include "base/RunLoop.h"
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
  lastRequest_ = base::now();
  base::RunLoop* loop = base::RunLoop::current();
  if (loop == nullptr) loop = &base::RunLoop::main();
  // A burst keeps the timer its first request started, on that request's loop: the timer looks
  // at the last request when it fires and waits on for the rest of the half second, instead of a
  // new timer for every request.
  if (timer_ && timerLoop_ == loop && timer_->isValid()) return;
  if (timer_) timer_->invalidate();
  timerLoop_ = loop;
  timer_ = base::Timer::scheduled(
      kSoundRearmSeconds, true,
      [this](base::Timer& fired) {
        {
          std::lock_guard lock(mutex_);
          // A timer replaced by a later request on another thread may still fire once: ignore it.
          if (timer_.get() != &fired) return;
          const double due = lastRequest_ + kSoundRearmSeconds;
          if (due > base::now()) {
            fired.setFireDate(due);
            return;
          }
        }
        timerDown();
      },
      loop);
}

void SoundSong::timerDown() {
  std::lock_guard lock(mutex_);
  sound_ = true;
  if (timer_) timer_->invalidate();
  timer_.reset();
  timerLoop_ = nullptr;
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
