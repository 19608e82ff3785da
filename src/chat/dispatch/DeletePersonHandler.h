#pragma once
// A relation ended ("deletePerson"): the sender's user record takes the payload's "shiptype";
// once that is written the friends' name-index letter goes when no friend keeps it, the notice
// is acknowledged and "deleteAttentionReceived" carries the message.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class DeletePersonHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<DeletePersonHandler> sharedDeletePersonHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  DeletePersonHandler() = default;
};
