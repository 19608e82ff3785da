#pragma once
// Notices about the user's own posts ("mydynamicmsg") arrive through the friend circle's own
// requests: this handler ignores them and sends no receipt.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class MydynamicmsgHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<MydynamicmsgHandler> sharedMydynamicmsgHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  MydynamicmsgHandler() = default;
};
