#include "chat/transport/MessageAckService.h"

#include <set>
#include <vector>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "store/ChatRoomDataStoreManager.h"
#include "store/DataStoreManager.h"
#include "store/StoreListeners.h"

MessageAckService& MessageAckService::singleton() {
  static MessageAckService* instance = [] {
    auto* made = new MessageAckService();
    StoreListeners::addUserChangeStep([made] { made->watchTheUsersStillSending(); });
    return made;
  }();
  return *instance;
}

MessageAckService::MessageAckService() {
  base::NotificationCenter::defaultCenter().addObserver(
      this, "messageAck", nullptr,
      [this](const base::Notification& note) { messageAck(note.userInfo); });
  // The ticks and the store updates of the time-outs belong to the main thread, whichever
  // thread happens to make the tracker first.
  timer_ = base::Timer::scheduled(1.0, true, [this](base::Timer&) { task(); },
                                  &base::RunLoop::main());
}

MessageAckService::~MessageAckService() {
  timer_->invalidate();
  base::NotificationCenter::defaultCenter().removeObserver(this);
}

void MessageAckService::addMessage(base::JsonRef message) {
  Pending pending;
  pending.registeredAt = getCurrentTime();
  if (message) {
    pending.messageuuid = GameCommon::fieldText(*message, "messageuuid");
    pending.msgType = GameCommon::fieldText(*message, "msgType");
  }
  pending.message = std::move(message);
  std::lock_guard lock(mutex_);
  cacheMessages_.emplace(nextSequence_++, std::move(pending));
}

void MessageAckService::addMessagesStillSending() {
  const base::Json sending = DataStoreManager::qureyMessagesStillSending();
  for (const base::Json& message : sending) addMessage(base::makeJsonRef(message));
}

void MessageAckService::watchTheUsersStillSending() {
  // What is watched belongs to the user who left: its time-outs would look for his messages in
  // the new user's store, and his own rows would stay sending until a later launch.
  resetForTesting();
  addMessagesStillSending();
}

void MessageAckService::resetForTesting() {
  std::lock_guard lock(mutex_);
  cacheMessages_.clear();
}

void MessageAckService::messageAck(const base::Json& userInfo) {
  const std::string src = GameCommon::fieldText(userInfo, "src_id");
  std::lock_guard lock(mutex_);
  std::erase_if(cacheMessages_, [&](const auto& entry) { return entry.second.messageuuid == src; });
}

void MessageAckService::task() {
  const int64_t now = getCurrentTime();
  std::vector<Pending> overdue;
  {
    // Taken out here, so a receipt that arrives meanwhile cannot fail a message twice.
    std::lock_guard lock(mutex_);
    for (auto it = cacheMessages_.begin(); it != cacheMessages_.end();) {
      if (now - it->second.registeredAt > kReceiptTimeoutMs) {
        overdue.push_back(std::move(it->second));
        it = cacheMessages_.erase(it);
      } else {
        ++it;
      }
    }
  }
  std::set<std::string> failed;
  for (const Pending& pending : overdue) {
    // A message sent more than once fails once: its time-out clears its other sendings.
    if (!failed.insert(pending.messageuuid).second) continue;
    if (pending.msgType == "chatroom")
      referChatRoomMsgDbState(pending.messageuuid, "0");
    else
      referMsgDbState(pending.messageuuid, "0");
    base::NotificationCenter::defaultCenter().post(
        "messageAck", nullptr,
        base::Json{{"src_id", pending.messageuuid}, {"received", "true"}, {"msgState", "0"}});
  }
}

void MessageAckService::referMsgDbState(const std::string& msgId, const std::string& state) {
  DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId(msgId, state);
}

void MessageAckService::referChatRoomMsgDbState(const std::string& msgId,
                                                const std::string& state) {
  ChatRoomDataStoreManager::refreshChatRoomMessageStatusWithId(msgId, state);
}

int64_t MessageAckService::getCurrentTime() { return base::nowMs(); }

size_t MessageAckService::pendingCount() const {
  std::lock_guard lock(mutex_);
  return cacheMessages_.size();
}
