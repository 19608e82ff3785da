/*
 * Keeps one process-wide WeChat client that takes messages, payments and authorisation requests
 * and answers them through return addresses prefixed with the application id. Each request is
 * checked and recorded under the mutex, and its answer is opened after the lock is released.
 * Payments have a second path: if the configured outcome is success and a payment service is
 * available, the service's reply decides the answer instead. handleOpenURL() is the receiving end
 * and turns an address back into a Response for the delegate.
 */
#include "sdk/WeChat.h"


#include "sdk/PaymentService.h"
#include "sdk/ReturnAddress.h"

namespace sdk {

WeChat& WeChat::shared() {
  static WeChat instance;
  return instance;
}

bool WeChat::registerApp(const std::string& appId, const std::string& description) {
  // An empty id is refused without touching an earlier registration or its description.
  if (appId.empty()) return false;
  std::lock_guard lock(mutex_);
  appId_ = appId;
  description_ = description;
  return true;
}

bool WeChat::isRegistered() const {
  std::lock_guard lock(mutex_);
  return !appId_.empty();
}

std::string WeChat::appId() const {
  std::lock_guard lock(mutex_);
  return appId_;
}

std::string WeChat::appDescription() const {
  std::lock_guard lock(mutex_);
  return description_;
}

void WeChat::setInstalled(bool installed) {
  std::lock_guard lock(mutex_);
  installed_ = installed;
}

bool WeChat::isInstalled() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

void WeChat::setOutcome(int errorCode, std::string errorText, std::string authCode) {
  std::lock_guard lock(mutex_);
  errorCode_ = errorCode;
  errorText_ = std::move(errorText);
  authCode_ = std::move(authCode);
}

// Takes no lock; the callers in this class already hold mutex_.
bool WeChat::canSend() const { return installed_ && !appId_.empty(); }

// Reads the configured outcome and the id without locking, so it must be called with mutex_ held.
// An empty extraName means the answer has no additional field, and errStr is left out when there
// is no error text.
std::string WeChat::answer(const char* type, std::string extraName, std::string extraValue) {
  ReturnAddress::Fields fields{{"type", type}, {"errCode", std::to_string(errorCode_)}};
  if (!errorText_.empty()) fields["errStr"] = errorText_;
  if (!extraName.empty()) fields[extraName] = std::move(extraValue);
  return ReturnAddress::make(appId_, fields);
}

bool WeChat::sendMessage(const Message& message) {
  // These checks look only at the argument and need no lock. A refused message is neither recorded
  // nor answered.
  if (message.kind == MessageKind::WebPage && message.url.empty()) return false;
  if (message.kind == MessageKind::Image && message.data.empty()) return false;
  std::string address;
  {
    std::lock_guard lock(mutex_);
    if (!canSend()) return false;
    sent_.push_back(message);
    address = answer("send");
  }
  // The answer comes later through the main queue; true means only that the request was accepted,
  // even when the configured outcome is an error.
  ReturnAddress::open(address);
  return true;
}

bool WeChat::pay(const PayRequest& request) {
  if (request.sign.empty()) return false;
  std::string address;
  bool paid = false;
  std::string appId;
  {
    std::lock_guard lock(mutex_);
    // The request must name the registered application id; a payment for another id is refused
    // before it is recorded.
    if (!canSend() || request.openID != appId_) return false;
    payments_.push_back(request);
    // The configured answer is built in any case, while the lock is held, and is used only if the
    // service is not asked. The prepay id travels as returnKey, so the program can tell which
    // payment an answer belongs to.
    address = answer("pay", "returnKey", request.prepayId);
    paid = errorCode_ == kSuccess;
    // Copied for the service callback, which runs after the lock is gone and captures no reference
    // to this object.
    appId = appId_;
  }
  // An outcome other than success is not reported to the service: the program gets the configured
  // answer directly, as it does when no service is available.
  if (!paid || !PaymentService::available()) {
    ReturnAddress::open(address);
    return true;
  }
  // A payment the user made goes to the service, which tells the merchant and answers whether
  // it took it; then the program gets that answer.
  PaymentService::hand(kServicePath,
                       {{"appid", request.openID},
                        {"partnerid", request.partnerId},
                        {"prepayid", request.prepayId},
                        {"noncestr", request.nonceStr},
                        {"timestamp", std::to_string(request.timeStamp)},
                        {"package", request.package},
                        {"sign", request.sign}},
                       [appId, prepayId = request.prepayId](const std::optional<base::Json>& taken) {
                         // These values stand when the service gave no usable answer, so an
                         // unreachable service reaches the program as a failed payment with a
                         // network error text.
                         int errorCode = kCommonError;
                         std::string errorText = "网络连接出错";
                         if (taken) {
                           const auto code = taken->find("errCode");
                           // An answer whose errCode is missing or is not an integer, such as the
                           // text "0", counts as kCommonError and is not taken for success.
                           errorCode = code != taken->end() && code->is_number_integer() ? code->get<int>() : kCommonError;
                           const auto text = taken->find("errStr");
                           // Once there is an answer the network text no longer applies; without a
                           // text of its own the errStr field is omitted.
                           errorText = text != taken->end() && text->is_string() ? text->get<std::string>() : "";
                         }
                         ReturnAddress::Fields fields{{"type", "pay"}, {"errCode", std::to_string(errorCode)},
                                                      {"returnKey", prepayId}};
                         if (!errorText.empty()) fields["errStr"] = errorText;
                         // The address uses the id from the time of payment. If the program has
                         // registered another id meanwhile, handleOpenURL() will not accept it.
                         ReturnAddress::open(ReturnAddress::make(appId, fields));
                       });
  return true;
}

bool WeChat::sendAuth(const std::string& scope, const std::string& state) {
  if (scope.empty()) return false;
  std::string address;
  {
    std::lock_guard lock(mutex_);
    if (!canSend()) return false;
    scopes_.push_back(scope);
    // The caller's state is sent back unchanged, on failure as well, so that it can match the
    // answer to its request.
    ReturnAddress::Fields fields{{"type", "auth"}, {"errCode", std::to_string(errorCode_)}, {"state", state}};
    if (!errorText_.empty()) fields["errStr"] = errorText_;
    // The authorisation code goes out only with success; handleOpenURL() applies the same
    // condition when reading it.
    if (errorCode_ == kSuccess) fields["code"] = authCode_;
    address = ReturnAddress::make(appId_, fields);
  }
  ReturnAddress::open(address);
  return true;
}

bool WeChat::handleOpenURL(const std::string& address, Delegate* delegate) {
  // appId() locks only for the copy, so the delegate below runs without the mutex held. While
  // unregistered the id is empty, and read() rejects every address.
  const auto fields = ReturnAddress::read(address, appId());
  if (!fields) return false;
  Response response;
  // errCode must be present and a whole integer; otherwise the address is not accepted as an
  // answer, whatever its type.
  if (!ReturnAddress::intField(*fields, "errCode", response.errorCode)) return false;
  response.errorText = ReturnAddress::textField(*fields, "errStr");
  const std::string type = ReturnAddress::textField(*fields, "type");
  if (type == "send") {
    response.kind = ResponseKind::SendMessage;
  } else if (type == "pay") {
    response.kind = ResponseKind::Pay;
    response.returnKey = ReturnAddress::textField(*fields, "returnKey");
  } else if (type == "auth") {
    response.kind = ResponseKind::Auth;
    response.state = ReturnAddress::textField(*fields, "state");
    if (response.errorCode == kSuccess) response.code = ReturnAddress::textField(*fields, "code");
  } else {
    // An unknown or missing type gives false, and the delegate is not called.
    return false;
  }
  // The delegate is optional; a recognised answer gives true without one.
  if (delegate) delegate->onResp(response);
  return true;
}

std::vector<WeChat::Message> WeChat::sentMessages() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<WeChat::PayRequest> WeChat::payRequests() const {
  std::lock_guard lock(mutex_);
  return payments_;
}

std::vector<std::string> WeChat::authScopes() const {
  std::lock_guard lock(mutex_);
  return scopes_;
}

// Returns the settings to installed and success, and drops the registration and the three request
// logs. An answer already queued still reaches the opener, but no longer matches a registered id.
void WeChat::clear() {
  std::lock_guard lock(mutex_);
  appId_.clear();
  description_.clear();
  installed_ = true;
  errorCode_ = kSuccess;
  errorText_.clear();
  authCode_.clear();
  sent_.clear();
  payments_.clear();
  scopes_.clear();
}

}  // namespace sdk
