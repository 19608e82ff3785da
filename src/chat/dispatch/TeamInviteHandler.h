#pragma once
// A personal invitation into a team ("teamInvite"): stored as an ordinary one-to-one message of
// the main list whose payload carries the card; acknowledged, sounds and posts
// "newMessageReceived". One from a black-listed sender is acknowledged and dropped.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class TeamInviteHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<TeamInviteHandler> sharedTeamInviteHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  TeamInviteHandler() = default;
};
