#pragma once
// The one place the app asks the device for its position. Every fix goes into TempData before
// its caller hears of it; getUserLocation also reports it to the application server while
// someone is signed in. Main thread.

#include <functional>
#include <memory>

#include "device/LocationService.h"

class LocationManager : public device::LocationServiceDelegate {
 public:
  using SuccessBlock = std::function<void(double latitude, double longitude)>;
  using FailureBlock = std::function<void(const device::LocationError& error)>;

  static LocationManager& sharedInstance();
  LocationManager(const LocationManager&) = delete;
  LocationManager& operator=(const LocationManager&) = delete;
  ~LocationManager() override;

  // Creates the device's location manager: best accuracy, a 0.5 m distance filter.
  void initLocation();

  // Keeps both callbacks (replacing those of an earlier start) and starts the device; the first
  // fix or error calls one of them and stops it. The authorisation is not tested first.
  void startLocation(SuccessBlock success, FailureBlock failure);
  // Locates once; with a stored "MyToken" the fix goes to the server with request "108".
  void getUserLocation();
  // Request "108" with "latitude" and "longitude" written with six decimals; the answer is
  // not read, a failure neither shown nor retried.
  void upLoadUserLocationWithLat(double lat, double lon);
  // The same with the position kept in TempData.
  static void upLoadUserLocationWithLat();

  const SuccessBlock& locationSuccess() const { return locationSuccess_; }
  void setLocationSuccess(SuccessBlock block) { locationSuccess_ = std::move(block); }
  const FailureBlock& locationFaile() const { return locationFaile_; }
  void setLocationFaile(FailureBlock block) { locationFaile_ = std::move(block); }

  const std::shared_ptr<device::LocationService>& locationManager() const { return locationManager_; }

  // Stops a running start, forgets the callbacks and creates the device's manager again, as on
  // a fresh start of the program (between test cases).
  void resetForTesting();

  void locationManagerDidChangeAuthorizationStatus(device::LocationService& manager,
                                                   device::AuthorizationStatus status) override;
  void locationManagerDidUpdateToLocation(device::LocationService& manager, const device::LocationFix& newLocation,
                                          const std::optional<device::LocationFix>& oldLocation) override;
  void locationManagerDidFailWithError(device::LocationService& manager, const device::LocationError& error) override;

 private:
  LocationManager();

  std::shared_ptr<device::LocationService> locationManager_;
  SuccessBlock locationSuccess_;
  FailureBlock locationFaile_;
};
