#pragma once
// A team invitation posted into a group ("teamInviteInGroup", "newTeamInviteInGroup"): stored as
// a group chat message of the group the server delivered it in, acknowledged to the group's
// address, sounds and posts "my_groupchatmsg" like any group message. One that does not come
// through that group, or whose payload names another, is acknowledged and dropped.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class TeamInviteInGroupHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<TeamInviteInGroupHandler> sharedTeamInviteInGroupHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  TeamInviteInGroupHandler() = default;
};
