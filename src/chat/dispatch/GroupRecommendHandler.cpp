/*
 * Hands the message and its title to noticeMessage, which announces it only if it was not stored
 * before.
 */
#include "chat/dispatch/GroupRecommendHandler.h"

std::shared_ptr<GroupRecommendHandler> GroupRecommendHandler::sharedGroupRecommendHandler() {
  static const std::shared_ptr<GroupRecommendHandler> instance(new GroupRecommendHandler());
  return instance;
}

void GroupRecommendHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "群推荐");
}
