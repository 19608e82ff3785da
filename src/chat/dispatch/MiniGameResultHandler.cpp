/*
 * Annotates the dictionary with its payload's group id before the callback copies it, so storing
 * and acknowledging see the same fields; ChatRoomLine decides when that callback runs.
 */
#include "chat/dispatch/MiniGameResultHandler.h"

#include "app/GameCommon.h"
#include "chat/dispatch/ChatRoomLine.h"

std::shared_ptr<MiniGameResultHandler> MiniGameResultHandler::sharedMiniGameResultHandler() {
  static const std::shared_ptr<MiniGameResultHandler> instance(new MiniGameResultHandler());
  return instance;
}

void MiniGameResultHandler::onMessage(const MessageStanza&, base::Json& dict) {
  ChatRoomLine::annotate(dict, GameCommon::fieldText(getPayloadDic(dict), "groupId"));
  auto self = sharedMiniGameResultHandler();
  ChatRoomLine::storeGameEnd(
      dict, [self, dict] { self->acknowledge(dict); }, "MiniGameResultMessage");
}
