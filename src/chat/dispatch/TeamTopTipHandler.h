#pragma once
// The tip that a team's online time is over ("teamTopTip"): acknowledged at once and handed to
// the team bar as the object of "teamTopTipMessage"; nothing is stored or sounded.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class TeamTopTipHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<TeamTopTipHandler> sharedTeamTopTipHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  TeamTopTipHandler() = default;
};
