/*
 * Answers each message with the inherited acknowledge and nothing else, through one shared
 * instance created on first use.
 */
#include "chat/dispatch/LolTeammateItemHandler.h"

std::shared_ptr<LolTeammateItemHandler>
LolTeammateItemHandler::sharedLolTeammateItemHandler() {
  static const std::shared_ptr<LolTeammateItemHandler> instance(
      new LolTeammateItemHandler());
  return instance;
}

void LolTeammateItemHandler::onMessage(const MessageStanza&, base::Json& dict) {
  acknowledge(dict);
}
