/*
 * Differs from the handler of accepted applications only in the title it passes to the inherited
 * noticeMessage.
 */
#include "chat/dispatch/GroupApplicationRejectHandler.h"

std::shared_ptr<GroupApplicationRejectHandler> GroupApplicationRejectHandler::sharedGroupApplicationRejectHandler() {
  static const std::shared_ptr<GroupApplicationRejectHandler> instance(new GroupApplicationRejectHandler());
  return instance;
}

void GroupApplicationRejectHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "群审核被拒绝");
}
