#pragma once
// The user's application for a new group was refused ("groupApplicationReject"): kept as a group notice titled
// "群审核被拒绝", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class GroupApplicationRejectHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<GroupApplicationRejectHandler> sharedGroupApplicationRejectHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupApplicationRejectHandler() = default;
};
