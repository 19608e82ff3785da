#pragma once
// A new post in the friend circle ("frienddynamicmsg"): one more friends' post on this user's
// circle counter, with the poster's picture; once counted, acknowledged, then
// "refreshCircleCount" and "frienddunamicmsgChange_TQ" (with the payload).

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class FrienddynamicmsgHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<FrienddynamicmsgHandler> sharedFrienddynamicmsgHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  FrienddynamicmsgHandler() = default;
};
