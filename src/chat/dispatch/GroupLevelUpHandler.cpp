/*
 * Supplies just the title; the inherited noticeMessage stores the notice and acknowledges it from
 * the store's callback.
 */
#include "chat/dispatch/GroupLevelUpHandler.h"

std::shared_ptr<GroupLevelUpHandler> GroupLevelUpHandler::sharedGroupLevelUpHandler() {
  static const std::shared_ptr<GroupLevelUpHandler> instance(new GroupLevelUpHandler());
  return instance;
}

void GroupLevelUpHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "群等级提升");
}
