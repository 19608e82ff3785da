/*
 * Passes a room message straight through: annotated, acknowledged, then posted, with no store to
 * wait for.
 */
#include "chat/dispatch/JoinChatRoomHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<JoinChatRoomHandler> JoinChatRoomHandler::sharedJoinChatRoomHandler() {
  static const std::shared_ptr<JoinChatRoomHandler> instance(new JoinChatRoomHandler());
  return instance;
}

void JoinChatRoomHandler::onMessage(const MessageStanza&, base::Json& dict) {
  // Comes first so that the receipt and the post both use the annotated dict.
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  // Not stored: acknowledged at once.
  acknowledge(dict);
  announce("JoinChatRoomMessage", dict);
}
