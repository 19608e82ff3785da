#pragma once
// A team invitation was posted in a chat room ("teamInviteInChatRoom"): the line is stored,
// acknowledged and posted as "ChatRoomMakeGroupSuccessMessage".

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class ChatRoomMakeGroupSuccessHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<ChatRoomMakeGroupSuccessHandler> sharedChatRoomMakeGroupSuccessHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  ChatRoomMakeGroupSuccessHandler() = default;
};
