#pragma once
// Teammate-card messages of League of Legends ("lolTeammateItemDeny"): acknowledged, from
// anybody, and otherwise left to the screens that ask the server.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class LolTeammateItemDenyHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<LolTeammateItemDenyHandler> sharedLolTeammateItemDenyHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  LolTeammateItemDenyHandler() = default;
};
