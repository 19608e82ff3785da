/*
 * Provides the one shared instance; the line itself is handled by the inherited onMessage.
 */
#include "chat/dispatch/InGroupSystemMsgJoinGroupHandler.h"

std::shared_ptr<InGroupSystemMsgJoinGroupHandler> InGroupSystemMsgJoinGroupHandler::sharedInGroupSystemMsgJoinGroupHandler() {
  static const std::shared_ptr<InGroupSystemMsgJoinGroupHandler> instance(new InGroupSystemMsgJoinGroupHandler());
  return instance;
}
