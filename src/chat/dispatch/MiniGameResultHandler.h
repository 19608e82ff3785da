#pragma once
// A chat-room message saying a round of a mini game has its result ("miniGameResult"): stored once as a room line, acknowledged,
// then on the main queue it ends the tracked round, and "MiniGameResultMessage" is posted.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class MiniGameResultHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<MiniGameResultHandler> sharedMiniGameResultHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  MiniGameResultHandler() = default;
};
