#pragma once
// A chat-room message saying a member rolled in a mini game ("playMiniGameRoll"): stored once as a room line, acknowledged,
// then on the main queue the signed-in user's own roll ends the tracked round, and "PlayMiniGameRollMessage" is posted.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class PlayMiniGameRollHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<PlayMiniGameRollHandler> sharedPlayMiniGameRollHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  PlayMiniGameRollHandler() = default;
};
