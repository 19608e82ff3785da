#pragma once
// What the payment services' stand-ins tell the merchant's server about an order they took: a
// form posted to the merchant's notice address, as the services notify a merchant of a payment
// on their own (the merchant's server counts an order paid only on such a notice, never on the
// program's word). The program is never told through it.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

class PaymentNotice {
 public:
  using Fields = std::vector<std::pair<std::string, std::string>>;

  // Posts the fields (form-encoded) to the address; `then` runs on the main queue once the
  // server answered or the post failed, with whether the server took the notice. An address that
  // is not http(s) posts nothing and `then` runs at once with false.
  static void post(const std::string& address, const Fields& fields,
                   std::function<void(bool taken)> then);
};

}  // namespace sdk
