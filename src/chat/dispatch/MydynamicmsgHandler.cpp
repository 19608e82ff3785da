/*
 * Swallows its messages: having a route keeps this type from the factory's acknowledging fallback.
 */
#include "chat/dispatch/MydynamicmsgHandler.h"

std::shared_ptr<MydynamicmsgHandler> MydynamicmsgHandler::sharedMydynamicmsgHandler() {
  static const std::shared_ptr<MydynamicmsgHandler> instance(new MydynamicmsgHandler());
  return instance;
}

void MydynamicmsgHandler::onMessage(const MessageStanza&, base::Json&) {}
