#pragma once
// Someone was removed from a team ("teamMemberChange", "teamKickType"): his member record goes;
// when it is the signed-in user without a current team of his own, the team's group is marked
// left ("2", role "3") and "kickOffMyTeam" is posted first. The team line posts
// "newMessageReceived".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class teamKickTypeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<teamKickTypeHandler> sharedteamKickTypeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  teamKickTypeHandler() = default;
};
