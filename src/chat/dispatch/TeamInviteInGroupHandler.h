#pragma once
// A team invitation posted into a group ("teamInviteInGroup", "newTeamInviteInGroup"): stored as
// a group chat message of the payload's group, acknowledged to the group's address, sounds and
// posts "my_groupchatmsg" like any group message.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class TeamInviteInGroupHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<TeamInviteInGroupHandler> sharedTeamInviteInGroupHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  TeamInviteInGroupHandler() = default;
};
