#pragma once
// A member of a chat room went on- or offline ("chatRoomOnlineStateChange"): acknowledged at once
// and posted as "ChatRoomOnlineStateChangeMessage"; nothing is stored.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class ChatRoomOnlineStateChangeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<ChatRoomOnlineStateChangeHandler> sharedChatRoomOnlineStateChangeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  ChatRoomOnlineStateChangeHandler() = default;
};
