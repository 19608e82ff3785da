/*
 * Records the refusal as a notice and nothing more: unlike an acceptance it changes no stored
 * group, so it needs no acknowledgedAgain check first.
 */
#include "chat/dispatch/JoinGroupApplicationRejectHandler.h"

std::shared_ptr<JoinGroupApplicationRejectHandler> JoinGroupApplicationRejectHandler::sharedJoinGroupApplicationRejectHandler() {
  static const std::shared_ptr<JoinGroupApplicationRejectHandler> instance(new JoinGroupApplicationRejectHandler());
  return instance;
}

void JoinGroupApplicationRejectHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "入群申请拒绝");
}
