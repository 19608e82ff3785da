/*
 * Hands a closed round to ChatRoomLine::storeGameEnd, which runs the receipt, the end of the round
 * and the post in that order.
 */
#include "chat/dispatch/CloseMiniGameHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<CloseMiniGameHandler> CloseMiniGameHandler::sharedCloseMiniGameHandler() {
  static const std::shared_ptr<CloseMiniGameHandler> instance(new CloseMiniGameHandler());
  return instance;
}

void CloseMiniGameHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  auto self = sharedCloseMiniGameHandler();
  ChatRoomLine::storeGameEnd(
      dict, [self, dict] { self->acknowledge(dict); }, "CloseMiniGameMessage");
}
