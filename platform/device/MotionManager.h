#pragma once
// Device-motion updates: the attitude of the phone as a quaternion, sampled at an interval. This
// Linux build has no motion sensor, so device motion reads unavailable and no manager ever gets
// a sample; tests switch availability on and feed attitudes through the shared feed.

#include <memory>
#include <optional>

namespace device {

// A rotation as a unit quaternion.
struct Quaternion {
  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;
  bool operator==(const Quaternion&) const = default;
};

struct DeviceMotion {
  Quaternion attitudeQuaternion;
};

// The reference frames the attitude is measured against.
enum class AttitudeReferenceFrame { XArbitraryZVertical, XArbitraryCorrectedZVertical };

// Where the motion samples come from: the sensor, or a test. Process-wide, main thread.
class MotionFeed {
 public:
  static MotionFeed& shared();
  bool isAvailable() const { return available_; }
  // The latest sample; nothing before the first.
  const std::optional<DeviceMotion>& latest() const { return latest_; }

  // For tests: the device has device motion; an attitude the sensor reports.
  void setAvailableForTesting(bool available) { available_ = available; }
  void feed(const Quaternion& attitude) { latest_ = DeviceMotion{attitude}; }
  // Unavailable, no samples.
  void resetForTesting();

 private:
  MotionFeed() = default;
  bool available_ = false;
  std::optional<DeviceMotion> latest_;
};

class MotionManager {
 public:
  MotionManager() = default;

  double deviceMotionUpdateInterval() const { return interval_; }
  void setDeviceMotionUpdateInterval(double seconds) { interval_ = seconds; }
  bool isDeviceMotionAvailable() const;
  bool isDeviceMotionActive() const { return active_; }
  // Nothing when device motion is unavailable.
  void startDeviceMotionUpdates(AttitudeReferenceFrame frame);
  void stopDeviceMotionUpdates() { active_ = false; }
  AttitudeReferenceFrame attitudeReferenceFrame() const { return frame_; }
  // The latest sample while updates run; nothing otherwise.
  std::optional<DeviceMotion> deviceMotion() const;

 private:
  double interval_ = 0.01;
  bool active_ = false;
  AttitudeReferenceFrame frame_ = AttitudeReferenceFrame::XArbitraryZVertical;
};

}  // namespace device
