#pragma once
// A chat-room message saying a round of a mini game was closed ("closeMiniGame"): stored once as a room line, acknowledged,
// then on the main queue it ends the tracked round, and "CloseMiniGameMessage" is posted.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class CloseMiniGameHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<CloseMiniGameHandler> sharedCloseMiniGameHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  CloseMiniGameHandler() = default;
};
