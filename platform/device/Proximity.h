#pragma once
// The proximity sensor: whether the phone is held at the ear. While monitoring is on, every
// change of state posts kProximityStateDidChangeNotification (object: the sensor) on the main
// thread; with monitoring off the state reads far. The sensor's reports come from the device
// layer or, in tests, from setProximityState().

#include <mutex>

namespace device {

inline constexpr const char* kProximityStateDidChangeNotification =
    "UIDeviceProximityStateDidChangeNotification";

class Proximity {
 public:
  static Proximity& shared();

  bool isMonitoringEnabled() const;
  // Switching monitoring off makes the state far, without a notification.
  void setMonitoringEnabled(bool enabled);
  // True when something is near the sensor (the phone at the ear).
  bool proximityState() const;

  // The sensor reports near or far; ignored while monitoring is off.
  void setProximityState(bool near);

  // Monitoring off, far.
  void resetForTesting();

 private:
  Proximity() = default;
  mutable std::mutex mutex_;
  bool monitoring_ = false;
  bool near_ = false;
};

}  // namespace device
