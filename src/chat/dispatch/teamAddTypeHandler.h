#pragma once
// Someone joined a team ("teamMemberChange", "teamAddType"): the member is stored (not the user
// himself), his pending join requests to the team are marked agreed, and the team line posts
// "newMessageReceived" then "teamMessage".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class teamAddTypeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<teamAddTypeHandler> sharedteamAddTypeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  teamAddTypeHandler() = default;
};
