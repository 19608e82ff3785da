/*
 * Plays out a payment from configured settings: payOrder() records the order and returns the
 * outcome either by opening an address under the caller's scheme or through the callback. A paid
 * outcome goes to the payment service first when that is available, and its reply replaces the
 * configured result. processOrderWithPaymentResult() reads the address at the other end. The mutex
 * guards settings and orders and is released before a callback, an address or the service is
 * reached.
 */
#include "sdk/Alipay.h"

#include "base/Queue.h"
#include "sdk/PaymentService.h"
#include "sdk/ReturnAddress.h"

namespace sdk {

Alipay& Alipay::shared() {
  static Alipay instance;
  return instance;
}

void Alipay::setInstalled(bool installed) {
  std::lock_guard lock(mutex_);
  installed_ = installed;
}

bool Alipay::isInstalled() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

void Alipay::setOutcome(std::string resultStatus, std::string memo, std::string result) {
  std::lock_guard lock(mutex_);
  resultStatus_ = std::move(resultStatus);
  memo_ = std::move(memo);
  result_ = std::move(result);
}

bool Alipay::payOrder(const std::string& order, const std::string& scheme, Callback callback) {
  if (order.empty() || scheme.empty()) return false;
  Result result;
  bool installed = false;
  {
    // The order and the settings are taken in one step, so a setOutcome() on another thread cannot
    // mix two outcomes in one result.
    std::lock_guard lock(mutex_);
    orders_.push_back(order);
    result = {{"resultStatus", resultStatus_}, {"memo", memo_}, {"result", result_}};
    installed = installed_;
  }
  auto answer = [installed, scheme, result, callback] {
    if (installed) {
      ReturnAddress::open(ReturnAddress::make(scheme, result));
    } else if (callback) {
      // Queued, so the callback does not run inside payOrder() on the caller's stack.
      base::Queue::main().async([callback, result] { callback(result); });
    }
  };
  // A status such as "6001" is answered right here and the service does not hear of the order; so
  // is "9000" while the service is not available.
  if (result.at("resultStatus") != kPaid || !PaymentService::available()) {
    answer();
    return true;
  }
  // A payment the user made goes to the service, which tells the merchant and answers whether
  // it took it; then the program gets that result.
  PaymentService::hand(kServicePath, {{"order", order}},
                       [installed, scheme, callback = std::move(callback)](const std::optional<base::Json>& taken) {
                         // Stays in force when the service gives no reply, so an unanswered
                         // payment comes back as a network failure and not as paid.
                         Result result{{"resultStatus", "6002"}, {"memo", "网络连接出错"}, {"result", ""}};
                         if (taken) {
                           // A missing field or one that is not a string becomes "", so a reply
                           // without a status does not read as "9000".
                           const auto text = [&taken](const char* name) {
                             const auto found = taken->find(name);
                             return found != taken->end() && found->is_string() ? found->get<std::string>()
                                                                                 : std::string();
                           };
                           result = {{"resultStatus", text("resultStatus")}, {"memo", text("memo")}, {"result", ""}};
                         }
                         if (installed) {
                           ReturnAddress::open(ReturnAddress::make(scheme, result));
                         } else if (callback) {
                           callback(result);
                         }
                       });
  return true;
}

std::string Alipay::orderField(const std::string& order, const std::string& name) {
  const std::string opening = name + "=\"";
  size_t start = 0;
  if (order.starts_with(opening)) {
    start = opening.size();
  } else {
    // The leading "&" makes the whole name match: "fee" is not found inside "total_fee". For
    // a="1"&b="2" and the name b, the match is at 5 and the value starts at 5 + 1 + 3 = 9. A value
    // without its closing quote gives "".
    const size_t at = order.find("&" + opening);
    if (at == std::string::npos) return {};
    start = at + 1 + opening.size();
  }
  const size_t end = order.find('"', start);
  return end == std::string::npos ? std::string() : order.substr(start, end - start);
}

bool Alipay::processOrderWithPaymentResult(const std::string& address, const Callback& callback) {
  const size_t schemeEnd = address.find("://");
  if (schemeEnd == std::string::npos || schemeEnd == 0) return false;
  const auto fields = ReturnAddress::read(address, address.substr(0, schemeEnd));
  if (!fields || !fields->contains("resultStatus")) return false;
  Result result{{"resultStatus", ReturnAddress::textField(*fields, "resultStatus")},
                {"memo", ReturnAddress::textField(*fields, "memo")},
                {"result", ReturnAddress::textField(*fields, "result")}};
  if (callback) callback(result);
  return true;
}

std::vector<std::string> Alipay::orders() const {
  std::lock_guard lock(mutex_);
  return orders_;
}

void Alipay::clear() {
  std::lock_guard lock(mutex_);
  // The same values as the member defaults, so the next order counts as paid again.
  installed_ = true;
  resultStatus_ = "9000";
  memo_.clear();
  result_.clear();
  orders_.clear();
}

}  // namespace sdk
