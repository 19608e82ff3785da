#pragma once
// A team was dissolved ("disbandTeam"): its group is marked dissolved ("1", role "3"). The
// creator (role "0") loses the team's local traces and gets "disbandMyTeam"; a member keeps the
// team line, the team's stored member count (by the payload's "roomId") becomes 0, and
// "disbandGroup" then "newMessageReceived" follow.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class DisbandTeamHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<DisbandTeamHandler> sharedDisbandTeamHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  DisbandTeamHandler() = default;
};
