/*
 * Keeps one process-wide QQ client: registration, configured outcome and a log of what was sent,
 * all guarded by one mutex. A send or authorisation checks its preconditions, records the request
 * and builds the answer address from the current outcome while holding the lock, then releases it
 * and queues the address through ReturnAddress. The program later passes that address to
 * handleOpenURL(), which turns the fields back into a Response for the delegate. An outcome must
 * therefore be set before the request it is meant for.
 */
#include "sdk/QQ.h"

#include "sdk/ReturnAddress.h"

namespace sdk {

QQ& QQ::shared() {
  static QQ instance;
  return instance;
}

bool QQ::registerApp(const std::string& appId) {
  // A refused empty id leaves an earlier registration in place.
  if (appId.empty()) return false;
  std::lock_guard lock(mutex_);
  appId_ = appId;
  return true;
}

bool QQ::isRegistered() const {
  std::lock_guard lock(mutex_);
  return !appId_.empty();
}

std::string QQ::appId() const {
  std::lock_guard lock(mutex_);
  return appId_;
}

std::string QQ::returnPrefix() const {
  std::lock_guard lock(mutex_);
  // Unregistered, this is empty rather than a bare "tencent"; ReturnAddress::read() rejects an
  // empty prefix, so no address is then taken as an answer.
  return appId_.empty() ? std::string() : "tencent" + appId_;
}

void QQ::setInstalled(bool installed) {
  std::lock_guard lock(mutex_);
  installed_ = installed;
}

bool QQ::isInstalled() const {
  std::lock_guard lock(mutex_);
  return installed_;
}

void QQ::setOutcome(std::string result, std::string accessToken, std::string openId) {
  std::lock_guard lock(mutex_);
  result_ = std::move(result);
  accessToken_ = std::move(accessToken);
  openId_ = std::move(openId);
}

QQ::SendResult QQ::sendNews(const News& news) {
  std::string address;
  {
    std::lock_guard lock(mutex_);
    // The order of the checks decides what is reported: an incomplete item sent while unregistered
    // gives NotRegistered. Nothing is recorded unless all of them pass.
    if (appId_.empty()) return SendResult::NotRegistered;
    if (!installed_) return SendResult::NotInstalled;
    if (news.title.empty() || news.url.empty()) return SendResult::MessageIncomplete;
    sent_.push_back(news);
    // The result is fixed here; a later setOutcome() does not change an answer already built.
    address = ReturnAddress::make("tencent" + appId_, {{"type", "send"}, {"result", result_}});
  }
  ReturnAddress::open(address);
  return SendResult::Sent;
}

QQ::SendResult QQ::sendImage(const Image& image) {
  std::string address;
  {
    std::lock_guard lock(mutex_);
    if (appId_.empty()) return SendResult::NotRegistered;
    if (!installed_) return SendResult::NotInstalled;
    // Missing data is tested before the destination, so an empty picture for the Qzone gives
    // MessageIncomplete, not QzoneNoBareImage.
    if (image.data.empty()) return SendResult::MessageIncomplete;
    if (image.toZone) return SendResult::QzoneNoBareImage;
    sentImages_.push_back(image);
    address = ReturnAddress::make("tencent" + appId_, {{"type", "send"}, {"result", result_}});
  }
  ReturnAddress::open(address);
  return SendResult::Sent;
}

bool QQ::requestAuth(const std::vector<std::string>& permissions) {
  std::string address;
  {
    std::lock_guard lock(mutex_);
    if (appId_.empty() || !installed_) return false;
    authRequests_.push_back(permissions);
    ReturnAddress::Fields fields{{"type", "auth"}, {"result", result_}};
    // With any other result the answer carries neither token nor open id, even if setOutcome()
    // supplied them.
    if (result_ == "0") {
      fields["accessToken"] = accessToken_;
      fields["openId"] = openId_;
    }
    address = ReturnAddress::make("tencent" + appId_, fields);
  }
  ReturnAddress::open(address);
  return true;
}

bool QQ::handleOpenURL(const std::string& address, Delegate* delegate) {
  // returnPrefix() takes and releases the lock itself. The rest works on local data, so the
  // delegate is called without the lock held and may call back into this object.
  const auto fields = ReturnAddress::read(address, returnPrefix());
  // An address with the right prefix but no result field is not treated as an answer.
  if (!fields || !fields->contains("result")) return false;
  Response response;
  response.result = ReturnAddress::textField(*fields, "result");
  response.errorDescription = ReturnAddress::textField(*fields, "errorDescription");
  const std::string type = ReturnAddress::textField(*fields, "type");
  if (type == "send") {
    response.kind = ResponseKind::Send;
  } else if (type == "auth") {
    response.kind = ResponseKind::Auth;
    // The token and open id are read only on success; if a failure address contains them, they are
    // ignored.
    if (response.result == "0") {
      response.accessToken = ReturnAddress::textField(*fields, "accessToken");
      response.openId = ReturnAddress::textField(*fields, "openId");
    }
  } else {
    return false;
  }
  // A null delegate still gives true, because the address was recognised.
  if (delegate) delegate->onResp(response);
  return true;
}

std::vector<QQ::News> QQ::sentNews() const {
  std::lock_guard lock(mutex_);
  return sent_;
}

std::vector<QQ::Image> QQ::sentImages() const {
  std::lock_guard lock(mutex_);
  return sentImages_;
}

std::vector<std::vector<std::string>> QQ::authRequests() const {
  std::lock_guard lock(mutex_);
  return authRequests_;
}

// Restores the values a new object starts with. Addresses already queued are not withdrawn;
// handleOpenURL() refuses them while no id is registered.
void QQ::clear() {
  std::lock_guard lock(mutex_);
  appId_.clear();
  installed_ = true;
  result_ = "0";
  accessToken_.clear();
  openId_.clear();
  sent_.clear();
  sentImages_.clear();
  authRequests_.clear();
}

}  // namespace sdk
