/*
 * Supplies the title for an accepted application; the inherited noticeMessage does the storing,
 * the receipt and the announcement.
 */
#include "chat/dispatch/GroupApplicationAcceptHandler.h"

std::shared_ptr<GroupApplicationAcceptHandler> GroupApplicationAcceptHandler::sharedGroupApplicationAcceptHandler() {
  static const std::shared_ptr<GroupApplicationAcceptHandler> instance(new GroupApplicationAcceptHandler());
  return instance;
}

void GroupApplicationAcceptHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "群审核通过");
}
