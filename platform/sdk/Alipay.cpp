#include "sdk/Alipay.h"

#include "base/Queue.h"
#include "sdk/PaymentNotice.h"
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
    std::lock_guard lock(mutex_);
    orders_.push_back(order);
    result = {{"resultStatus", resultStatus_}, {"memo", memo_}, {"result", result_}};
    installed = installed_;
  }
  auto answer = [installed, scheme, result, callback = std::move(callback)] {
    if (installed) {
      ReturnAddress::open(ReturnAddress::make(scheme, result));
    } else if (callback) {
      base::Queue::main().async([callback, result] { callback(result); });
    }
  };
  const std::string notice = orderField(order, "notify_url");
  if (result.at("resultStatus") != kPaid || notice.empty()) {
    answer();
    return true;
  }
  // The merchant hears of the payment first, from the service; then the program gets its result.
  PaymentNotice::post(notice, {{"trade_status", "TRADE_SUCCESS"}, {"order", order}},
                      [answer](bool) { answer(); });
  return true;
}

std::string Alipay::orderField(const std::string& order, const std::string& name) {
  const std::string opening = name + "=\"";
  size_t start = 0;
  if (order.starts_with(opening)) {
    start = opening.size();
  } else {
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
  installed_ = true;
  resultStatus_ = "9000";
  memo_.clear();
  result_.clear();
  orders_.clear();
}

}  // namespace sdk
