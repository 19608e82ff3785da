#pragma once
// Someone was removed from a team ("teamMemberChange", "teamKickType"): his member record goes;
// when it is the signed-in user, the team's group is marked left ("2", role "3") and
// "kickOffMyTeam" is posted first, whether or not a current team is kept for him. The team line posts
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
