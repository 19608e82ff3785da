/*
 * Passes a presence change straight on to observers, with the room fields filled in first.
 */
#include "chat/dispatch/ChatRoomOnlineStateChangeHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<ChatRoomOnlineStateChangeHandler> ChatRoomOnlineStateChangeHandler::sharedChatRoomOnlineStateChangeHandler() {
  static const std::shared_ptr<ChatRoomOnlineStateChangeHandler> instance(new ChatRoomOnlineStateChangeHandler());
  return instance;
}

void ChatRoomOnlineStateChangeHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  // Not stored: acknowledged at once.
  acknowledge(dict);
  // With no stored line to compare against, a message delivered again is announced again.
  announce("ChatRoomOnlineStateChangeMessage", dict);
}
