#pragma once
// A group was dissolved ("disbandGroup"): the message becomes a line of the group's chat (once
// per message id), the stored group becomes dissolved ("1") with the user no longer a member
// ("3") and leaves the group cache; then the notice "解散群" is kept, acknowledged, and a new one
// sounds and posts "disbandGroup" {groupId}, then "newMessageReceived".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class DisbandGroupHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<DisbandGroupHandler> sharedDisbandGroupHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  DisbandGroupHandler() = default;
};
