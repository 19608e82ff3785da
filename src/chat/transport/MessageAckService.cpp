#include "chat/transport/MessageAckService.h"

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"

MessageAckService& MessageAckService::singleton() {
  static MessageAckService* instance = new MessageAckService();
  return *instance;
}

MessageAckService::MessageAckService() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, "messageAck", nullptr,
      [this](const base::Notification& note) { messageAck(note.userInfo); });
}

void MessageAckService::addMessage(base::JsonRef message) {
  std::lock_guard lock(mutex_);
  cacheMessages_[std::to_string(base::nowMs())] = std::move(message);
}

void MessageAckService::messageAck(const base::Json& userInfo) {
  const std::string src = GameCommon::fieldText(userInfo, "src_id");
  std::lock_guard lock(mutex_);
  for (auto it = cacheMessages_.begin(); it != cacheMessages_.end();) {
    const std::string id = it->second ? GameCommon::fieldText(*it->second, "messageuuid") : "";
    it = id == src ? cacheMessages_.erase(it) : std::next(it);
  }
}

size_t MessageAckService::pendingCount() const {
  std::lock_guard lock(mutex_);
  return cacheMessages_.size();
}
