#pragma once
// A team recommendation of the team-push service ("teamHelper"): kept by the team assistant,
// acknowledged, sounds and posts "teamRecommend".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class TeamHelperHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<TeamHelperHandler> sharedTeamHelperHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  TeamHelperHandler() = default;
};
