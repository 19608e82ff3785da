#pragma once
// A member joined a chat room ("joinChatRoom"): acknowledged at once and posted as
// "JoinChatRoomMessage"; nothing is stored.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class JoinChatRoomHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<JoinChatRoomHandler> sharedJoinChatRoomHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  JoinChatRoomHandler() = default;
};
