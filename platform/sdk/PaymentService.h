#pragma once
// How the payment clients' stand-ins reach their services' own servers: the client on the device
// hands a payment over and the service answers whether it took it (the service then tells the
// merchant's server itself). The services' address is $ZORVI_PAYMENT_SERVICES; unset, there is
// no service to reach and the clients report their own outcome alone.

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Json.h"

namespace sdk {

class PaymentService {
 public:
  static constexpr const char* kAddressVariable = "ZORVI_PAYMENT_SERVICES";
  using Fields = std::vector<std::pair<std::string, std::string>>;

  // Whether a service can be reached.
  static bool available();
  // Posts the fields (form-encoded) to the service's path; `then` runs on the main queue with
  // its JSON answer, or nothing when the service could not be reached or gave no answer.
  static void hand(const std::string& path, const Fields& fields,
                   std::function<void(const std::optional<base::Json>& answer)> then);
};

}  // namespace sdk
