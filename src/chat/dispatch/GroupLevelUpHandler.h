#pragma once
// A group of the user rose a level ("groupLevelUp"): kept as a group notice titled
// "群等级提升", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class GroupLevelUpHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<GroupLevelUpHandler> sharedGroupLevelUpHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupLevelUpHandler() = default;
};
