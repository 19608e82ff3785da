#pragma once
// Teammate-card messages of League of Legends ("lolTeammateItem"): acknowledged, from
// anybody, and otherwise left to the screens that ask the server.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class LolTeammateItemHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<LolTeammateItemHandler> sharedLolTeammateItemHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  LolTeammateItemHandler() = default;
};
