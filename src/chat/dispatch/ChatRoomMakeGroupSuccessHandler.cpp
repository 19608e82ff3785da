/*
 * Makes a team invitation a chat-room line under the payload's "groupId", with the receipt sent
 * before observers hear of it.
 */
#include "chat/dispatch/ChatRoomMakeGroupSuccessHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<ChatRoomMakeGroupSuccessHandler> ChatRoomMakeGroupSuccessHandler::sharedChatRoomMakeGroupSuccessHandler() {
  static const std::shared_ptr<ChatRoomMakeGroupSuccessHandler> instance(new ChatRoomMakeGroupSuccessHandler());
  return instance;
}

void ChatRoomMakeGroupSuccessHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  auto self = sharedChatRoomMakeGroupSuccessHandler();
  // The callbacks copy dict here, so annotate must come first for the announced line to carry its
  // fields.
  ChatRoomLine::store(
      dict, [self, dict] { self->acknowledge(dict); },
      [dict](bool isNew) {
        if (isNew) announce("ChatRoomMakeGroupSuccessMessage", dict);
      });
}
