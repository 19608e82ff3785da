/*
 * Stores a change of a member's place as a chat-room line under the payload's "groupId" and
 * announces it from the store's completion.
 */
#include "chat/dispatch/ChatRoomUsershipTypeChangeHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<ChatRoomUsershipTypeChangeHandler> ChatRoomUsershipTypeChangeHandler::sharedChatRoomUsershipTypeChangeHandler() {
  static const std::shared_ptr<ChatRoomUsershipTypeChangeHandler> instance(new ChatRoomUsershipTypeChangeHandler());
  return instance;
}

void ChatRoomUsershipTypeChangeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  auto self = sharedChatRoomUsershipTypeChangeHandler();
  ChatRoomLine::store(
      dict, [self, dict] { self->acknowledge(dict); },
      [dict](bool isNew) {
        // A repeat gets its receipt but no post. The posted name has no "Change" in it, unlike the
        // class.
        if (isNew) announce("ChatRoomUsershipTypeMessage", dict);
      });
}
