#pragma once
// Someone left a team ("teamMemberChange", "teamQuitType"): his member record goes. Another
// member's departure leaves the team line with "teamMessage" then "newMessageReceived"; the
// signed-in user's own, while no current team of his is stored, marks the group left and deletes
// the team's local traces, then "kickOffMyTeam".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class teamQuitTypeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<teamQuitTypeHandler> sharedteamQuitTypeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  teamQuitTypeHandler() = default;
};
