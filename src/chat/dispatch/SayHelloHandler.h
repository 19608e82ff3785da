#pragma once
// A changed relation of another user to this one ("sayHello"): the sender's user record takes
// the payload's "shiptype"; once that is written the notice is acknowledged and
// "reloadContent" (object "0") tells the lists to reload everything.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class SayHelloHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<SayHelloHandler> sharedSayHelloHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  SayHelloHandler() = default;
};
