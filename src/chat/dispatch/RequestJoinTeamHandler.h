#pragma once
// A request to join the user's team ("requestJoinTeam"): kept as a team notice, then as a system
// line of the team's chat from the applicant; once both are on the disk it is acknowledged to the
// applicant, sounds, and posts "joinTeamMessage" and "newMessageReceived".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class RequestJoinTeamHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<RequestJoinTeamHandler> sharedRequestJoinTeamHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  RequestJoinTeamHandler() = default;
};
