/*
 * Keeps one shared record of requests and settings: a request is stored, its answer is built from
 * the outcome set at that moment, and the answer is opened as a return address. handleOpenURL()
 * later parses such an address and hands a Response to the delegate. Registration must come first,
 * since the key forms the prefix of the answers. One mutex guards the whole state and is released
 * before an address is opened or a delegate called.
 */
#include "sdk/Weibo.h"

#include "sdk/ReturnAddress.h"

namespace sdk {

Weibo& Weibo::shared() {
  static Weibo instance;
  return instance;
}

void Weibo::enableDebugMode(bool enabled) {
  std::lock_guard lock(mutex_);
  debugMode_ = enabled;
}

bool Weibo::isDebugMode() const {
  std::lock_guard lock(mutex_);
  return debugMode_;
}

bool Weibo::registerApp(const std::string& appKey) {
  if (appKey.empty()) return false;
  std::lock_guard lock(mutex_);
  appKey_ = appKey;
  return true;
}

bool Weibo::isRegistered() const {
  std::lock_guard lock(mutex_);
  return !appKey_.empty();
}

std::string Weibo::appKey() const {
  std::lock_guard lock(mutex_);
  return appKey_;
}

std::string Weibo::returnPrefix() const {
  std::lock_guard lock(mutex_);
  return appKey_.empty() ? std::string() : "wb" + appKey_;
}

void Weibo::setInstalled(bool installed) {
  std::lock_guard lock(mutex_);
  installed_ = installed;
}

bool Weibo::isInstalled() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

void Weibo::setOutcome(int statusCode, std::string accessToken, std::string userId) {
  std::lock_guard lock(mutex_);
  statusCode_ = statusCode;
  accessToken_ = std::move(accessToken);
  userId_ = std::move(userId);
}

// Takes no lock itself: the callers already hold mutex_, which one thread must not lock twice.
bool Weibo::canSend() const { return installed_ && !appKey_.empty(); }

bool Weibo::sendMessage(const Message& message) {
  std::string address;
  {
    std::lock_guard lock(mutex_);
    if (!canSend()) return false;
    sent_.push_back(message);
    // The prefix is joined here because returnPrefix() would lock mutex_ again. After
    // setOutcome(-1) the fields are type=send and statusCode=-1.
    address = ReturnAddress::make("wb" + appKey_, {{"type", "send"}, {"statusCode", std::to_string(statusCode_)}});
  }
  // Opened outside the lock, since an answer handled on this thread reaches returnPrefix(), which
  // needs mutex_.
  ReturnAddress::open(address);
  return true;
}

bool Weibo::authorize(const std::string& redirectUri, const std::string& scope) {
  std::string address;
  {
    std::lock_guard lock(mutex_);
    if (!canSend() || redirectUri.empty()) return false;
    scopes_.push_back(scope);
    ReturnAddress::Fields fields{{"type", "auth"}, {"statusCode", std::to_string(statusCode_)}};
    if (statusCode_ == kSuccess) {
      fields["accessToken"] = accessToken_;
      fields["userId"] = userId_;
    }
    address = ReturnAddress::make("wb" + appKey_, fields);
  }
  ReturnAddress::open(address);
  return true;
}

bool Weibo::handleOpenURL(const std::string& address, Delegate* delegate) {
  const auto fields = ReturnAddress::read(address, returnPrefix());
  if (!fields) return false;
  Response response;
  const std::string type = ReturnAddress::textField(*fields, "type");
  if (!ReturnAddress::intField(*fields, "statusCode", response.statusCode)) return false;
  if (type == "send") {
    response.kind = ResponseKind::SendMessage;
  } else if (type == "auth") {
    response.kind = ResponseKind::Authorize;
    // Token and user id are read only on success, so a failed authorisation leaves both empty
    // whatever the address carries.
    if (response.statusCode == kSuccess) {
      response.accessToken = ReturnAddress::textField(*fields, "accessToken");
      response.userId = ReturnAddress::textField(*fields, "userId");
    }
  } else {
    return false;
  }
  // Without a delegate the answer still counts as handled, and the result is true.
  if (delegate) delegate->didReceiveWeiboResponse(response);
  return true;
}

std::vector<Weibo::Message> Weibo::sentMessages() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<std::string> Weibo::authorizeScopes() const {
  std::lock_guard lock(mutex_);
  return scopes_;
}

void Weibo::clear() {
  std::lock_guard lock(mutex_);
  debugMode_ = false;
  appKey_.clear();
  installed_ = true;
  statusCode_ = kSuccess;
  accessToken_.clear();
  userId_.clear();
  sent_.clear();
  scopes_.clear();
}

}  // namespace sdk
