/*
 * Keeps one chat room dictionary per user in the user defaults; storing another replaces it. The
 * key is built anew on each call, so it follows a change of "MyUserId": for user 42 it is
 * "chatRoomItem_42".
 */
#include "chat/dispatch/ChatRoomCacheInfoManager.h"

#include <string>

#include "base/UserDefaults.h"

namespace {

std::string cacheKey() {
  return "chatRoomItem_" + base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

}  // namespace

ChatRoomCacheInfoManager& ChatRoomCacheInfoManager::singleton() {
  static ChatRoomCacheInfoManager instance;
  return instance;
}

void ChatRoomCacheInfoManager::addChatRoomInfoCache(const base::Json& info) {
  // Anything but an object is ignored and the earlier entry stays.
  if (!info.is_object()) return;
  base::UserDefaults::standard().setObject(cacheKey(), info);
}

void ChatRoomCacheInfoManager::removeChatRoomInfoCache() {
  base::UserDefaults::standard().removeObjectForKey(cacheKey());
}

std::optional<base::Json> ChatRoomCacheInfoManager::getChatRoomInfoCache() const {
  return base::UserDefaults::standard().dictionaryForKey(cacheKey());
}
