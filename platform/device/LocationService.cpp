#include "device/LocationService.h"

#include <mutex>
#include <utility>

#include "base/Queue.h"

namespace device {

namespace {
std::mutex fixMutex;
std::optional<LocationFix> storedFix;
}  // namespace

LocationService& LocationService::shared() {
  static LocationService service;
  return service;
}

void LocationService::requestLocation(std::function<void(std::optional<LocationFix>)> completion) {
  if (!completion) return;
  std::optional<LocationFix> fix = currentFix();
  base::Queue::main().async([completion = std::move(completion), fix] { completion(fix); });
}

void LocationService::setCurrentFix(std::optional<LocationFix> fix) {
  std::lock_guard lock(fixMutex);
  storedFix = fix;
}

std::optional<LocationFix> LocationService::currentFix() const {
  std::lock_guard lock(fixMutex);
  return storedFix;
}

}  // namespace device
