#pragma once
// The user's application for a new group was accepted ("groupApplicationAccept"): kept as a group notice titled
// "群审核通过", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class GroupApplicationAcceptHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<GroupApplicationAcceptHandler> sharedGroupApplicationAcceptHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupApplicationAcceptHandler() = default;
};
