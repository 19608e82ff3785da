#pragma once
// The program's stand-in for the Alipay service's client: paying an order and reading the payment
// result the service sends back. With the client on the device, the result comes back through
// the address scheme + "://response?resultStatus=..." opened in the program (the scheme the
// program gave with the order), which the program hands to processOrderWithPaymentResult(); without
// the client the service's web payment answers the order's own callback. What the user does (pays,
// cancels, ...: its status, memo and result text) is a setting of the stand-in. A payment the user
// makes ("9000") goes to the service's own server (PaymentService), which takes it and tells the
// merchant's server at the order's notify_url, or refuses it; the program gets its answer.

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

class Alipay {
 public:
  // A payment result: "resultStatus" ("9000" paid, "8000" being processed, "4000" failed,
  // "6001" cancelled by the user, "6002" network failure), "memo" and "result".
  using Result = std::map<std::string, std::string>;
  using Callback = std::function<void(const Result& result)>;

  static Alipay& shared();

  // Whether the service's client is on this device (on until switched off).
  void setInstalled(bool installed);
  bool isInstalled() const;
  // The result the service gives for the next orders.
  void setOutcome(std::string resultStatus, std::string memo = {}, std::string result = {});

  // The status of a payment made.
  static constexpr const char* kPaid = "9000";
  // Where the service takes a payment.
  static constexpr const char* kServicePath = "/pay-services/alipay/pay";

  // The value of a field of an order text (name="value" pairs joined by "&"); "" when none.
  static std::string orderField(const std::string& order, const std::string& name);

  // Pays an order (its signed order text) and names the program's scheme for the answer; false,
  // and nothing paid, for an empty order or scheme. The callback receives the result only when
  // the client is not installed; otherwise the result comes back through the scheme's address.
  bool payOrder(const std::string& order, const std::string& scheme, Callback callback);
  // A payment-result address opened in the program: the callback receives the result it carries
  // and the answer is true; an address without a result ("resultStatus") is false and the
  // callback is not called.
  bool processOrderWithPaymentResult(const std::string& address, const Callback& callback);

  std::vector<std::string> orders() const;
  // Forgets the settings and the orders.
  void clear();

 private:
  Alipay() = default;

  mutable std::mutex mutex_;
  bool installed_ = true;
  std::string resultStatus_ = "9000";
  std::string memo_;
  std::string result_;
  std::vector<std::string> orders_;
};

}  // namespace sdk
