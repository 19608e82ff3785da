#pragma once
// The device's location manager: asks for authorisation, starts and stops position updates and
// tells its delegate of the authorisation status, of fixes and of failures, always on the main
// queue. This build has no positioning hardware: the device is a stand-in (LocationDevice) whose
// position and whose answer to the permission prompt are settings of the program or the test.
// A start yields one fix (the stand-in's position does not move) or one error.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace device {

struct LocationFix {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const LocationFix&) const = default;
};

// The authorisation to locate, with the platform's numbering (0: the user was never asked).
enum class AuthorizationStatus {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  AuthorizedAlways = 3,
  AuthorizedWhenInUse = 4,
};

// The error object of a failed start, with the platform's codes.
struct LocationError {
  static constexpr int kLocationUnknown = 0;
  static constexpr int kDenied = 1;
  int code = kLocationUnknown;
  std::string message;
};

// The best accuracy the device offers, for setDesiredAccuracy.
inline constexpr double kLocationAccuracyBest = -1;

class LocationService;

// Told of status changes, fixes and failures on the main queue.
class LocationServiceDelegate {
 public:
  virtual ~LocationServiceDelegate() = default;
  virtual void locationManagerDidChangeAuthorizationStatus(LocationService& manager, AuthorizationStatus status) {
    (void)manager;
    (void)status;
  }
  virtual void locationManagerDidUpdateToLocation(LocationService& manager, const LocationFix& newLocation,
                                                  const std::optional<LocationFix>& oldLocation) {
    (void)manager;
    (void)newLocation;
    (void)oldLocation;
  }
  virtual void locationManagerDidFailWithError(LocationService& manager, const LocationError& error) {
    (void)manager;
    (void)error;
  }
};

// The stand-in device behind every LocationService of the process (main thread).
class LocationDevice {
 public:
  static LocationDevice& shared();

  // The position the device reports; nothing makes every start fail as with positioning off.
  void setPosition(std::optional<LocationFix> position) { position_ = position; }
  const std::optional<LocationFix>& position() const { return position_; }

  // The current authorisation; a change is reported to every manager's delegate.
  AuthorizationStatus authorizationStatus() const { return status_; }
  void setAuthorizationStatus(AuthorizationStatus status);
  // What the user answers when asked for authorisation.
  void setPromptAnswer(AuthorizationStatus answer) { promptAnswer_ = answer; }
  AuthorizationStatus promptAnswer() const { return promptAnswer_; }
  // How many times the user was asked.
  int promptCount() const { return promptCount_; }

  // The desktop program's position setting: "latitude,longitude" in degrees (ZORVI_POSITION),
  // else a place near the demo users, who are always allowed to be located.
  static constexpr const char* kPositionVariable = "ZORVI_POSITION";
  static constexpr LocationFix kDefaultPosition{31.2304, 121.4737};
  // Reads the setting; a text that is not two numbers in range gives the default.
  static LocationFix positionFromSetting(const char* text);
  void applyDesktopSetting();

  // Not asked yet, no position, the user would allow always; no manager is told.
  void resetForTesting();

 private:
  friend class LocationService;
  LocationDevice() = default;
  void requestAuthorization();

  std::optional<LocationFix> position_;
  AuthorizationStatus status_ = AuthorizationStatus::NotDetermined;
  AuthorizationStatus promptAnswer_ = AuthorizationStatus::AuthorizedAlways;
  int promptCount_ = 0;
  bool prompting_ = false;
  std::vector<std::weak_ptr<LocationService>> managers_;
};

class LocationService : public std::enable_shared_from_this<LocationService> {
 public:
  // Reports the current authorisation status to its delegate on the main queue once created.
  static std::shared_ptr<LocationService> create();
  ~LocationService();

  static AuthorizationStatus authorizationStatus();

  // Non-owning; its owner clears it before it goes.
  void setDelegate(LocationServiceDelegate* delegate) { delegate_ = delegate; }
  LocationServiceDelegate* delegate() const { return delegate_; }
  double distanceFilter() const { return distanceFilter_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }

  // Whether this platform offers the request for "always" (it does).
  bool respondsToRequestAlwaysAuthorization() const { return true; }
  // Asks the user when the status is not determined; the answer comes as a status change.
  void requestAlwaysAuthorization();

  // Starts updates: one fix, or an error when locating is refused or the device has no
  // position, follows on the main queue. A second start before that answer gets the same one
  // answer; while the user has not answered the prompt, the answer waits for the user's.
  void startUpdatingLocation();
  // No further fix or error for the running start.
  void stopUpdatingLocation();
  bool isUpdating() const { return updating_; }
  // The last fix delivered by this manager.
  const std::optional<LocationFix>& location() const { return location_; }

 private:
  friend class LocationDevice;
  LocationService() = default;
  void deliver();
  void statusChanged(AuthorizationStatus status);

  LocationServiceDelegate* delegate_ = nullptr;
  double distanceFilter_ = -1;
  double desiredAccuracy_ = 100;
  bool updating_ = false;
  // A start waits for its one fix or error.
  bool pending_ = false;
  std::optional<LocationFix> location_;
};

}  // namespace device
