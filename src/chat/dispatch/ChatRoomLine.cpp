/*
 * Shared steps that make a received message a chat-room line. A handler calls annotate first, then
 * store or storeGameEnd, whose callbacks run from the data store's completion. leaveIfMine stands
 * apart: it clears what is kept locally of a room the user has left.
 */
#include "chat/dispatch/ChatRoomLine.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/ChatRoomCacheInfoManager.h"
#include "app/ChatRoomTimer.h"
#include "chat/dispatch/MiniGameMessageAck.h"
#include "store/ChatRoomDataStoreManager.h"

void ChatRoomLine::annotate(base::Json& dict, const std::string& groupId) {
  dict["groupId"] = groupId;
  dict["audioType"] = "1";
  dict["status"] = "4";
  dict["hideStatus"] = false;
  dict["receiveTime"] = GameCommon::getCurrentTime();
  dict["messageuuid"] = GameCommon::fieldText(dict, "msgId");
}

// `then` may be empty, but `acknowledge` is called unchecked and must hold a function.
void ChatRoomLine::store(const base::Json& dict, std::function<void()> acknowledge,
                         std::function<void(bool isNew)> then) {
  ChatRoomDataStoreManager::storeChatRoomMessage(
      dict, [acknowledge = std::move(acknowledge), then = std::move(then)](
                bool saved, const std::string& error) {
        if (!error.empty()) return;
        acknowledge();
        // (false, "") is a line stored before: a new line always changes the file.
        if (then) then(saved);
      });
}

void ChatRoomLine::leaveIfMine(const base::Json& payload, const std::string& memberId,
                               const std::string& groupId) {
  const auto myUserId = base::UserDefaults::standard().stringForKey("MyUserId");
  if (!myUserId || *myUserId != memberId) return;
  // Deleted before the cached room is compared, so the lines go even when the user is now in
  // another room.
  ChatRoomDataStoreManager::deleteChatList(groupId);

  const std::string roomId = GameCommon::fieldText(payload, "chatRoomId");
  const std::string usershipId = GameCommon::fieldText(payload, "chatRoomUsershipId");
  const base::Json cached =
      ChatRoomCacheInfoManager::singleton().getChatRoomInfoCache().value_or(base::Json());
  const std::string cachedRoomId = GameCommon::fieldText(cached, "chatRoomId");
  // The empty check matters when neither side has a room id: equality alone would take two empty
  // texts for a match.
  if (GameCommon::isEmtity(cachedRoomId) || cachedRoomId != roomId ||
      GameCommon::fieldText(cached, "chatRoomUsershipId") != usershipId)
    return;
  ChatRoomTimer::singleton().stopTimer();
  ChatRoomCacheInfoManager::singleton().removeChatRoomInfoCache();
}

// `notification` is kept as a bare pointer until the queued block runs, so it must outlive this
// call, as a string literal does.
void ChatRoomLine::storeGameEnd(const base::Json& dict, std::function<void()> acknowledge,
                                const char* notification) {
  store(dict, std::move(acknowledge), [dict, notification](bool isNew) {
    // Delivered again (its receipt was lost): stored and tracked the first time.
    if (!isNew) return;
    base::Queue::main().async([dict, notification] {
      // Ends the games before posting, so observers of the notification run after the tracking has
      // changed.
      MiniGameMessageAck::singleton().miniGameEnd(dict);
      base::NotificationCenter::defaultCenter().post(notification, nullptr, dict);
    });
  });
}
