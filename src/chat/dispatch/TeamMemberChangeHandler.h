#pragma once
// A change of a team's members ("teamMemberChange"): handed on, with the same element and
// dictionary, to the handler of its payload's "type". No receipt of its own.

#include <memory>

#include "chat/dispatch/NoAckMessageBaseHandler.h"

class TeamMemberChangeHandler : public NoAckMessageBaseHandler {
 public:
  static std::shared_ptr<TeamMemberChangeHandler> sharedTeamMemberChangeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  TeamMemberChangeHandler() = default;
};
