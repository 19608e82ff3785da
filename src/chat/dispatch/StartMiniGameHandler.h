#pragma once
// A chat-room message saying a round of a mini game was started in a chat room ("startMiniGame"): stored once as a room line, acknowledged,
// then on the main queue the tracker holds the start line until its round ends, and "StartMiniGameMessage" is posted.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class StartMiniGameHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<StartMiniGameHandler> sharedStartMiniGameHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  StartMiniGameHandler() = default;
};
