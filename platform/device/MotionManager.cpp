/*
 * Gives started managers the latest attitude from one process-wide feed.
 */
#include "device/MotionManager.h"

namespace device {

MotionFeed& MotionFeed::shared() {
  static MotionFeed* feed = new MotionFeed;
  return *feed;
}

void MotionFeed::resetForTesting() {
  available_ = false;
  latest_.reset();
}

bool MotionManager::isDeviceMotionAvailable() const { return MotionFeed::shared().isAvailable(); }

void MotionManager::startDeviceMotionUpdates(AttitudeReferenceFrame frame) {
  if (!isDeviceMotionAvailable()) return;
  frame_ = frame;
  active_ = true;
}

std::optional<DeviceMotion> MotionManager::deviceMotion() const {
  // Availability is checked again because the feed can be switched off after a start, while
  // active_ stays true.
  if (!active_ || !isDeviceMotionAvailable()) return std::nullopt;
  return MotionFeed::shared().latest();
}

}  // namespace device
