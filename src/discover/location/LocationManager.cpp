/*
 * Runs single position requests against the device service and hands the outcome to one stored
 * pair of callbacks. startLocation stores the pair and starts the service; a fix goes to TempData,
 * then to the success callback, while an error goes to the failure callback, and either way the
 * service is stopped. getUserLocation is such a start whose success callback uploads the fix.
 */
#include "discover/location/LocationManager.h"

#include <fmt/format.h>

#include "app/TempData.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"

namespace {
constexpr double kLocationDistanceFilter = 0.5;
constexpr const char* kLocationFailedLine = "开机定位失败";
}  // namespace

LocationManager& LocationManager::sharedInstance() {
  static LocationManager manager;
  return manager;
}

LocationManager::LocationManager() { initLocation(); }

LocationManager::~LocationManager() {
  // The service is shared and may outlive this object, so it must not keep a pointer to it.
  if (locationManager_) locationManager_->setDelegate(nullptr);
}

void LocationManager::initLocation() {
  locationManager_ = device::LocationService::create();
  locationManager_->setDelegate(this);
  locationManager_->setDistanceFilter(kLocationDistanceFilter);
  locationManager_->setDesiredAccuracy(device::kLocationAccuracyBest);
}

void LocationManager::startLocation(SuccessBlock success, FailureBlock failure) {
  // Both callbacks are in place before the service starts, so even an immediate answer reaches the
  // new pair.
  setLocationSuccess(std::move(success));
  setLocationFaile(std::move(failure));
  locationManager_->startUpdatingLocation();
}

void LocationManager::getUserLocation() {
  startLocation(
      [](double latitude, double longitude) {
        // The token is looked up when the fix arrives, not at the start, so signing in or out in
        // between decides whether it is sent.
        if (base::UserDefaults::standard().stringForKey("MyToken").has_value()) {
          LocationManager::sharedInstance().upLoadUserLocationWithLat(latitude, longitude);
        }
      },
      [](const device::LocationError&) { base::log::line(kLocationFailedLine); });
}

void LocationManager::upLoadUserLocationWithLat(double lat, double lon) {
  base::Json params = base::Json::object();
  // Sent as text with fixed decimals: 31.2304 becomes "31.230400".
  params["latitude"] = fmt::format("{:f}", lat);
  params["longitude"] = fmt::format("{:f}", lon);
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kReportPosition, [](const io::HttpOperationRef&, const base::Json&) {},
      [](const io::HttpOperationRef&, const base::Json&) {}, "LocationManager");
}

void LocationManager::upLoadUserLocationWithLat() {
  const TempData& data = TempData::sharedInstance();
  sharedInstance().upLoadUserLocationWithLat(data.returnLat(), data.returnLon());
}

void LocationManager::resetForTesting() {
  locationManager_->stopUpdatingLocation();
  // Detached before it is replaced, so an old service still held elsewhere can no longer report
  // here. TempData keeps its last position.
  locationManager_->setDelegate(nullptr);
  locationSuccess_ = nullptr;
  locationFaile_ = nullptr;
  initLocation();
}

void LocationManager::locationManagerDidChangeAuthorizationStatus(device::LocationService& manager,
                                                                  device::AuthorizationStatus status) {
  // Asks only while the user has not decided yet, and only where the service offers the request.
  if (status == device::AuthorizationStatus::NotDetermined && manager.respondsToRequestAlwaysAuthorization()) {
    manager.requestAlwaysAuthorization();
  }
}

void LocationManager::locationManagerDidUpdateToLocation(device::LocationService& manager,
                                                         const device::LocationFix& newLocation,
                                                         const std::optional<device::LocationFix>&) {
  // Stored first, so a callback that reads TempData already finds this fix.
  TempData::sharedInstance().setLat(newLocation.latitude, newLocation.longitude);
  // A copy: the callback may start the next location and replace the stored one.
  const SuccessBlock success = locationSuccess_;
  if (success) success(newLocation.latitude, newLocation.longitude);
  manager.stopUpdatingLocation();
}

void LocationManager::locationManagerDidFailWithError(device::LocationService& manager,
                                                      const device::LocationError& error) {
  // Copied for the same reason as the success callback: a new start inside it would replace the
  // function while it runs.
  const FailureBlock failure = locationFaile_;
  if (failure) failure(error);
  manager.stopUpdatingLocation();
  base::log::line(kLocationFailedLine);
}
