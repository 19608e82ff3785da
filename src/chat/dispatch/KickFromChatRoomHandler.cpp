/*
 * Stores the kick line of a room and acts on the result through two callbacks: one sends the
 * receipt, the other posts the line and then leaves the room if the kicked user is this one.
 */
#include "chat/dispatch/KickFromChatRoomHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<KickFromChatRoomHandler> KickFromChatRoomHandler::sharedKickFromChatRoomHandler() {
  static const std::shared_ptr<KickFromChatRoomHandler> instance(new KickFromChatRoomHandler());
  return instance;
}

void KickFromChatRoomHandler::onMessage(const MessageStanza&, base::Json& dict) {
  const base::Json payload = getPayloadDic(dict);
  const std::string groupId = GameCommon::fieldText(payload, "groupId");
  ChatRoomLine::annotate(dict, groupId);
  auto self = sharedKickFromChatRoomHandler();
  ChatRoomLine::store(
      dict, [self, dict] { self->acknowledge(dict); },
      [dict, payload, groupId](bool isNew) {
        // A line delivered again must not make the user leave a room he may have joined again
        // since.
        if (!isNew) return;
        announce("KickFromChatRoomMessage", dict);
        // The kick line goes with the others of the room.
        ChatRoomLine::leaveIfMine(payload, GameCommon::fieldText(payload, "kickedUserid"),
                                  groupId);
      });
}
