/*
 * Gives a submitted application its notice title and leaves the rest to noticeMessage, as the
 * accepted and refused ones do.
 */
#include "chat/dispatch/GroupApplicationUnderReviewHandler.h"

std::shared_ptr<GroupApplicationUnderReviewHandler> GroupApplicationUnderReviewHandler::sharedGroupApplicationUnderReviewHandler() {
  static const std::shared_ptr<GroupApplicationUnderReviewHandler> instance(new GroupApplicationUnderReviewHandler());
  return instance;
}

void GroupApplicationUnderReviewHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "群审核已提交");
}
