/*
 * Takes the place of the system sound player and notes each sound asked for with its time, under a
 * mutex, so that callers get copies.
 */
#include "media/SystemSoundRecorder.h"

#include "base/Clock.h"

namespace media {

std::shared_ptr<SystemSoundRecorder> SystemSoundRecorder::install() {
  auto recorder = std::make_shared<SystemSoundRecorder>();
  // SystemSounds receives the same recorder that the caller gets back to read.
  SystemSounds::install(recorder);
  return recorder;
}

void SystemSoundRecorder::play(SystemSoundID id) {
  // Read before the lock, so that waiting for it does not shift the time.
  const double time = base::now();
  std::lock_guard lock(mutex_);
  signals_.push_back({id, time});
}

std::vector<SystemSoundRecorder::Signal> SystemSoundRecorder::signals() const {
  std::lock_guard lock(mutex_);
  return signals_;
}

std::vector<SystemSoundRecorder::Signal> SystemSoundRecorder::signalsOf(SystemSoundID id) const {
  std::lock_guard lock(mutex_);
  std::vector<Signal> matching;
  for (const auto& signal : signals_) {
    if (signal.id == id) matching.push_back(signal);
  }
  return matching;
}

void SystemSoundRecorder::clear() {
  std::lock_guard lock(mutex_);
  signals_.clear();
}

}  // namespace media
