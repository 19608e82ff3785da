/*
 * Carries one position fix from the device to the session state and on to the server, with no
 * result handed back to callers.
 */
#include "discover/LocationManager.h"

#include <fmt/format.h>

#include "app/TempData.h"
#include "base/UserDefaults.h"
#include "device/LocationService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"

LocationManager& LocationManager::sharedInstance() {
  // Built on the first call; the language makes that first construction happen once even with
  // several threads.
  static LocationManager manager;
  return manager;
}

void LocationManager::getUserLocation() {
  device::LocationService::shared().requestLocation([](std::optional<device::LocationFix> fix) {
    if (!fix) return;
    TempData::sharedInstance().setLat(fix->latitude, fix->longitude);
    if (base::UserDefaults::standard().stringForKey("MyToken").has_value()) {
      // Goes through the shared instance, so the callback captures nothing.
      LocationManager::sharedInstance().upLoadUserLocationWithLat(fix->latitude, fix->longitude);
    }
  });
}

void LocationManager::upLoadUserLocationWithLat(double lat, double lon) {
  base::Json params = base::Json::object();
  // Sent as text in the shortest form that reads back to the same double, 31.5 as "31.5".
  params["latitude"] = fmt::format("{}", lat);
  params["longitude"] = fmt::format("{}", lon);
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kReportPosition, [](const io::HttpOperationRef&, const base::Json&) {},
      [](const io::HttpOperationRef&, const base::Json&) {}, "LocationManager");
}
