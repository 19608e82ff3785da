#pragma once
// A member was removed from a chat room ("kickFromChatRoom"): the line is stored, acknowledged and
// posted as "KickFromChatRoomMessage". When it was the signed-in user the room's lines, this one
// too, are then deleted, and for the cached room the countdown stops and the room is forgotten.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class KickFromChatRoomHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<KickFromChatRoomHandler> sharedKickFromChatRoomHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  KickFromChatRoomHandler() = default;
};
