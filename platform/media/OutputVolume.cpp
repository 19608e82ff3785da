/*
 * Holds one volume for the whole process under a mutex and announces only real changes.
 */
#include "media/OutputVolume.h"

#include <algorithm>

#include "base/NotificationCenter.h"

namespace media {

OutputVolume& OutputVolume::shared() {
  static OutputVolume* instance = new OutputVolume;
  return *instance;
}

double OutputVolume::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

void OutputVolume::setVolume(double volume) {
  const double kept = std::clamp(volume, 0.0, 1.0);
  {
    std::lock_guard lock(mutex_);
    if (kept == volume_) return;
    volume_ = kept;
  }
  // Posted after the lock is released: an observer that reads volume() during the post would
  // otherwise deadlock on mutex_.
  base::NotificationCenter::defaultCenter().post(kDidChangeNotification);
}

void OutputVolume::resetForTesting() {
  std::lock_guard lock(mutex_);
  volume_ = kDefaultVolume;
}

}  // namespace media
