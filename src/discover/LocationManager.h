#pragma once
// The one location service of the app: takes a position fix, keeps it in the session state and
// reports it to the application server while someone is signed in.

class LocationManager {
 public:
  static LocationManager& sharedInstance();

  // Asks the device for one fix; the fix goes to TempData and, with a stored "MyToken", to the
  // server. A failed fix is ignored.
  void getUserLocation();
  // Request "108" with "latitude" and "longitude"; its answer is not used.
  void upLoadUserLocationWithLat(double lat, double lon);

 private:
  LocationManager() = default;
};
