/*
 * Handles a departure in one straight pass with no save to wait for: the dictionary is marked with
 * its room, answered, posted, and the local clean-up comes last.
 */
#include "chat/dispatch/QuitChatRoomHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<QuitChatRoomHandler> QuitChatRoomHandler::sharedQuitChatRoomHandler() {
  static const std::shared_ptr<QuitChatRoomHandler> instance(new QuitChatRoomHandler());
  return instance;
}

void QuitChatRoomHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string groupId = GameCommon::fieldText(payload, "groupId");
  // Comes before the receipt and the post because both are given this same dictionary.
  ChatRoomLine::annotate(dict, groupId);
  // Not stored: acknowledged at once.
  acknowledge(dict);
  announce("QuitChatRoomMessage", dict);
  ChatRoomLine::leaveIfMine(payload, GameCommon::fieldText(payload, "userid"), groupId);
}
