#pragma once
// The server's count of a group's messages waiting for this user ("newGroupMsgNumber"): what
// exceeds the 20 the server sends along is added to the group's unread count, and
// "my_groupchatmsgnum" tells the counters. Never acknowledged.

#include <memory>

#include "chat/dispatch/NoAckMessageBaseHandler.h"

class GroupMsgNumberHandler : public NoAckMessageBaseHandler {
 public:
  static std::shared_ptr<GroupMsgNumberHandler> sharedGroupMsgNumberHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupMsgNumberHandler() = default;
};
