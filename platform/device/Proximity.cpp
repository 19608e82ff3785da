/*
 * Keeps a near or far state behind a mutex and announces its changes on the main queue, accepting
 * them only while monitoring is on.
 */
#include "device/Proximity.h"

#include "base/NotificationCenter.h"
#include "base/Queue.h"

namespace device {

Proximity& Proximity::shared() {
  static Proximity* sensor = new Proximity;
  return *sensor;
}

bool Proximity::isMonitoringEnabled() const {
  std::lock_guard lock(mutex_);
  return monitoring_;
}

void Proximity::setMonitoringEnabled(bool enabled) {
  std::lock_guard lock(mutex_);
  monitoring_ = enabled;
  // Goes back to far without a notification.
  if (!enabled) near_ = false;
}

bool Proximity::proximityState() const {
  std::lock_guard lock(mutex_);
  return near_;
}

void Proximity::setProximityState(bool near) {
  {
    std::lock_guard lock(mutex_);
    if (!monitoring_ || near_ == near) return;
    near_ = near;
  }
  auto post = [this] {
    // Posted after the lock is released, since an observer that reads proximityState() takes the
    // same mutex and would block.
    base::NotificationCenter::defaultCenter().post(kProximityStateDidChangeNotification, this);
  };
  if (base::Queue::main().isCurrent()) {
    post();
  } else {
    base::Queue::main().async(post);
  }
}

void Proximity::resetForTesting() {
  std::lock_guard lock(mutex_);
  monitoring_ = false;
  near_ = false;
}

}  // namespace device
