#pragma once
// A member left a chat room ("quitChatRoom"): acknowledged at once and posted as
// "QuitChatRoomMessage". When it was the signed-in user the room's lines are deleted, and for the
// cached room the shared countdown stops and the cached room is forgotten.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class QuitChatRoomHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<QuitChatRoomHandler> sharedQuitChatRoomHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  QuitChatRoomHandler() = default;
};
