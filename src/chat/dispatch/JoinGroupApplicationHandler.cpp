/*
 * Files the application through noticeMessage; if the save fails no receipt goes out, so the
 * application is delivered again.
 */
#include "chat/dispatch/JoinGroupApplicationHandler.h"

std::shared_ptr<JoinGroupApplicationHandler> JoinGroupApplicationHandler::sharedJoinGroupApplicationHandler() {
  static const std::shared_ptr<JoinGroupApplicationHandler> instance(new JoinGroupApplicationHandler());
  return instance;
}

void JoinGroupApplicationHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "申请加入群");
}
