#pragma once
// A notice about the user from the channels ("ravezivodAboutMe"): one more unread on the
// conversation entry of its kind; once stored, acknowledged, signalled and posted as
// "newMessageReceived".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class RavezivodAboutMeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<RavezivodAboutMeHandler> sharedRavezivodAboutMeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  RavezivodAboutMeHandler() = default;
};
