/*
 * Plays a device's locating service inside the process: one shared device holds the position, the
 * authorisation status and the prompt's answer, and managers turn these into delegate calls.
 * Starts, status reports and the prompt's answer go through the main queue, and tasks aimed at a
 * manager hold it weakly, so one released meanwhile is skipped. Both a start and a status report
 * end in deliver(), which settles the waiting start from the device's state at that moment or
 * leaves it waiting while the status is undetermined. No lock guards this state.
 */
#include "device/LocationService.h"

#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/Queue.h"

namespace device {

LocationDevice& LocationDevice::shared() {
  static LocationDevice device;
  return device;
}

// Each report carries the status of its own change, while deliver() reads the current one. Denied
// followed at once by AuthorizedAlways tells the delegate of Denied first, yet a waiting start
// then gets its fix.
void LocationDevice::setAuthorizationStatus(AuthorizationStatus status) {
  if (status == status_) return;
  status_ = status;
  std::vector<std::weak_ptr<LocationService>> live;
  for (const auto& weak : managers_) {
    if (auto manager = weak.lock()) {
      live.push_back(weak);
      base::Queue::main().async([weak = std::weak_ptr<LocationService>(manager), status] {
        if (auto strong = weak.lock()) strong->statusChanged(status);
      });
    }
  }
  // Only managers still alive are kept, so expired entries go at each change.
  managers_ = std::move(live);
}

void LocationDevice::requestAuthorization() {
  // Asked once: a request while the prompt is up changes nothing.
  if (status_ != AuthorizationStatus::NotDetermined || prompting_) return;
  prompting_ = true;
  ++promptCount_;
  // The user answers after the prompt shows, not inside the request.
  base::Queue::main().async([] {
    LocationDevice& device = LocationDevice::shared();
    if (!device.prompting_) return;
    device.prompting_ = false;
    // A status set directly while the prompt was up wins, and the prompt's answer is dropped.
    if (device.status_ == AuthorizationStatus::NotDetermined) device.setAuthorizationStatus(device.promptAnswer_);
  });
}

LocationFix LocationDevice::positionFromSetting(const char* text) {
  if (text == nullptr) return kDefaultPosition;
  const std::string value(text);
  const size_t comma = value.find(',');
  if (comma == std::string::npos) return kDefaultPosition;
  const std::string latText = value.substr(0, comma);
  const std::string lonText = value.substr(comma + 1);
  char* end = nullptr;
  const double lat = std::strtod(latText.c_str(), &end);
  // strtod leaves end at the first unread character: at the start there was no number, before the
  // terminator something was left over. "1,2,3" splits at the first comma, so "2,3" fails as a
  // longitude.
  if (latText.empty() || end == latText.c_str() || *end != '\0') return kDefaultPosition;
  const double lon = std::strtod(lonText.c_str(), &end);
  if (lonText.empty() || end == lonText.c_str() || *end != '\0') return kDefaultPosition;
  // strtod also reads "nan" and "inf", and NaN would pass both range comparisons. Exactly 90 and
  // 180 are accepted.
  if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180) {
    return kDefaultPosition;
  }
  return LocationFix{lat, lon};
}

void LocationDevice::applyDesktopSetting() {
  position_ = positionFromSetting(std::getenv(kPositionVariable));
  if (status_ == AuthorizationStatus::NotDetermined) promptAnswer_ = AuthorizationStatus::AuthorizedAlways;
}

// The status is written directly, so no report is queued. Managers stay registered and hear later
// changes.
void LocationDevice::resetForTesting() {
  position_.reset();
  status_ = AuthorizationStatus::NotDetermined;
  promptAnswer_ = AuthorizationStatus::AuthorizedAlways;
  promptCount_ = 0;
  prompting_ = false;
}

std::shared_ptr<LocationService> LocationService::create() {
  // The constructor is private, so std::make_shared could not call it.
  std::shared_ptr<LocationService> manager(new LocationService());
  LocationDevice::shared().managers_.push_back(manager);
  base::Queue::main().async([weak = std::weak_ptr<LocationService>(manager)] {
    if (auto strong = weak.lock()) strong->statusChanged(LocationDevice::shared().authorizationStatus());
  });
  return manager;
}

LocationService::~LocationService() = default;

AuthorizationStatus LocationService::authorizationStatus() { return LocationDevice::shared().authorizationStatus(); }

void LocationService::requestAlwaysAuthorization() { LocationDevice::shared().requestAuthorization(); }

void LocationService::startUpdatingLocation() {
  updating_ = true;
  // A start while another still waits for its answer gets that one answer.
  if (pending_) return;
  pending_ = true;
  base::Queue::main().async([weak = weak_from_this()] {
    if (auto strong = weak.lock()) strong->deliver();
  });
}

void LocationService::stopUpdatingLocation() {
  updating_ = false;
  pending_ = false;
}

void LocationService::deliver() {
  // One start can have several calls queued, for instance after a stop and a new start; the first
  // to settle it clears pending_ and the others end here.
  if (!updating_ || !pending_) return;
  const LocationDevice& device = LocationDevice::shared();
  switch (device.authorizationStatus()) {
    case AuthorizationStatus::NotDetermined:
      return;  // the answer to the prompt delivers
    case AuthorizationStatus::Restricted:
    case AuthorizationStatus::Denied:
      pending_ = false;
      if (delegate_ != nullptr) {
        delegate_->locationManagerDidFailWithError(*this, LocationError{LocationError::kDenied, "locating was refused"});
      }
      return;
    case AuthorizationStatus::AuthorizedAlways:
    case AuthorizationStatus::AuthorizedWhenInUse:
      break;
  }
  // Cleared before the delegate is called, so a start made inside the callback queues its own
  // answer.
  pending_ = false;
  if (!device.position()) {
    if (delegate_ != nullptr) {
      delegate_->locationManagerDidFailWithError(*this,
                                                 LocationError{LocationError::kLocationUnknown, "no position"});
    }
    return;
  }
  const std::optional<LocationFix> previous = location_;
  location_ = device.position();
  if (delegate_ != nullptr) delegate_->locationManagerDidUpdateToLocation(*this, *location_, previous);
}

void LocationService::statusChanged(AuthorizationStatus status) {
  // The delegate hears the status before the fix or error that follows from it.
  if (delegate_ != nullptr) delegate_->locationManagerDidChangeAuthorizationStatus(*this, status);
  deliver();
}

}  // namespace device
