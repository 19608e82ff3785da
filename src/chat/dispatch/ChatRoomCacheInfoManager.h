#pragma once
// The chat room the signed-in user is in, kept in the user-defaults store under
// "chatRoomItem_" + user id (read at every call), across restarts of the program. The chat-room
// handlers compare its "chatRoomId" and "chatRoomUsershipId" with what a message says.

#include <optional>

#include "base/Json.h"

class ChatRoomCacheInfoManager {
 public:
  static ChatRoomCacheInfoManager& singleton();

  ChatRoomCacheInfoManager(const ChatRoomCacheInfoManager&) = delete;
  ChatRoomCacheInfoManager& operator=(const ChatRoomCacheInfoManager&) = delete;

  // Stores a copy of the room dictionary, replacing any earlier one. A value that is no
  // dictionary is no room: nothing changes.
  void addChatRoomInfoCache(const base::Json& info);
  void removeChatRoomInfoCache();
  // The cached room, or nothing.
  std::optional<base::Json> getChatRoomInfoCache() const;

 private:
  ChatRoomCacheInfoManager() = default;
};
