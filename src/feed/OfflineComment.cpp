#include "feed/OfflineComment.h"

#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "net/RequestForResultManager.h"

namespace {

std::string signedInUser() {
  if (!TempData::sharedInstance().isHaveLogin()) return "";
  return base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

base::Json storedQueue(const std::string& key) {
  std::optional<base::Json> stored = base::UserDefaults::standard().objectForKey(key);
  return stored && stored->is_array() ? *stored : base::Json::array();
}

}  // namespace

OfflineComment& OfflineComment::singleton() {
  static OfflineComment* instance = new OfflineComment();
  return *instance;
}

OfflineComment::OfflineComment() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, io::Reachability::kReachabilityChangedNotification, nullptr,
      [this](const base::Notification& notification) { reachabilityChanged(notification); });
}

std::string OfflineComment::queueKey(const std::string& userId) {
  return std::string(kQueueKey) + "_" + userId;
}

void OfflineComment::addRequest(const std::string& requestCode, const base::Json& params) {
  const std::string userId = signedInUser();
  if (userId.empty() || requestCode.empty()) return;
  base::Json queue = storedQueue(queueKey(userId));
  queue.push_back(base::Json{{"method", requestCode}, {"params", params}});
  base::UserDefaults::standard().setObject(queueKey(userId), std::move(queue));
}

base::Json OfflineComment::pendingRequests() const {
  const std::string userId = signedInUser();
  return userId.empty() ? base::Json::array() : storedQueue(queueKey(userId));
}

void OfflineComment::reachabilityChanged(const base::Notification& notification) {
  const auto* monitor = static_cast<const io::Reachability*>(notification.object);
  if (monitor && !monitor->isReachable()) return;
  sendPending();
}

void OfflineComment::sendPending() {
  const std::string userId = signedInUser();
  if (userId.empty()) return;
  for (const base::Json& entry : storedQueue(queueKey(userId))) {
    if (!entry.is_object() || !entry.contains("method") || !entry["method"].is_string()) continue;
    RequestForResultManager::singleton().requestResult(
        entry.value("params", base::Json()), nullptr, entry["method"].get<std::string>(),
        [userId, entry](const io::HttpOperationRef&, const base::Json&) { removeEntry(userId, entry); },
        [](const io::HttpOperationRef&, const base::Json&) {}, "OfflineComment");
  }
}

void OfflineComment::removeEntry(const std::string& userId, const base::Json& entry) {
  base::Json queue = storedQueue(queueKey(userId));
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (*it == entry) {
      queue.erase(it);
      break;
    }
  }
  auto& defaults = base::UserDefaults::standard();
  if (queue.empty()) {
    defaults.removeObjectForKey(queueKey(userId));
  } else {
    defaults.setObject(queueKey(userId), std::move(queue));
  }
}
