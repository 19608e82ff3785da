#pragma once
// A member's place in a chat room changed ("chatRoomUsershipTypeChange"): the line is stored,
// acknowledged and posted as "ChatRoomUsershipTypeMessage".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class ChatRoomUsershipTypeChangeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<ChatRoomUsershipTypeChangeHandler> sharedChatRoomUsershipTypeChangeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  ChatRoomUsershipTypeChangeHandler() = default;
};
