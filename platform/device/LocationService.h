#pragma once
// The device's position service: one fix at a time, answered on the main queue. The stand-in
// answers with the position it is given (nothing set: the fix fails, as with location off).

#include <functional>
#include <optional>

namespace device {

struct LocationFix {
  double latitude = 0;
  double longitude = 0;
};

class LocationService {
 public:
  static LocationService& shared();

  // Asks for one fix; the answer (nullopt on failure) comes later on the main queue.
  void requestLocation(std::function<void(std::optional<LocationFix>)> completion);

  // The position the stand-in reports; nullopt makes every request fail.
  void setCurrentFix(std::optional<LocationFix> fix);
  std::optional<LocationFix> currentFix() const;

 private:
  LocationService() = default;
};

}  // namespace device
