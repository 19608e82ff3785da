#pragma once
// Someone applies to join a group this user manages ("joinGroupApplication"): kept as a group notice titled
// "申请加入群", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class JoinGroupApplicationHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<JoinGroupApplicationHandler> sharedJoinGroupApplicationHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  JoinGroupApplicationHandler() = default;
};
