#pragma once
// The user's application to join a group was refused ("joinGroupApplicationReject"): kept as a group notice titled
// "入群申请拒绝", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class JoinGroupApplicationRejectHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<JoinGroupApplicationRejectHandler> sharedJoinGroupApplicationRejectHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  JoinGroupApplicationRejectHandler() = default;
};
