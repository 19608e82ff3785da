/*
 * Consumes the message with a receipt alone: its payload is not read, and nothing is stored or
 * posted.
 */
#include "chat/dispatch/LolTeammateItemDenyHandler.h"

std::shared_ptr<LolTeammateItemDenyHandler>
LolTeammateItemDenyHandler::sharedLolTeammateItemDenyHandler() {
  static const std::shared_ptr<LolTeammateItemDenyHandler> instance(
      new LolTeammateItemDenyHandler());
  return instance;
}

void LolTeammateItemDenyHandler::onMessage(const MessageStanza&, base::Json& dict) {
  acknowledge(dict);
}
