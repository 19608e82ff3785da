#pragma once
// The user was removed from a group ("kickOffGroup"): the stored group becomes removed ("2")
// with him no longer a member ("3") and leaves the group cache, and its conversation row and
// messages are deleted as when he leaves it; then the notice "被踢出群" is
// kept, acknowledged, and a new one sounds and posts "kickOffGroupGroup" {groupId, state "2"}.

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class KickOffGroupHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<KickOffGroupHandler> sharedKickOffGroupHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  KickOffGroupHandler() = default;
};
