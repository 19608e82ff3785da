#pragma once
// A text message of a chat room ("chatroom"): the body's "content" becomes the line's text; the
// line is numbered from its id, stored once, acknowledged to the room and posted as
// "ChatRoomMessage". No sound.

#include <memory>
#include <string>

#include "chat/dispatch/AckMessageBaseHandler.h"

class ChatRoomHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<ChatRoomHandler> sharedChatRoomHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

  // The serial number of a chat-room message id: its third "_" part, else "0".
  static std::string subMsgNumber(const std::string& msgId);

 private:
  ChatRoomHandler() = default;
};
