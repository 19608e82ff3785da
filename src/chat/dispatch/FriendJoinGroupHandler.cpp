/*
 * Hands each message to the inherited noticeMessage with a fixed title; this class adds no steps
 * of its own.
 */
#include "chat/dispatch/FriendJoinGroupHandler.h"

std::shared_ptr<FriendJoinGroupHandler> FriendJoinGroupHandler::sharedFriendJoinGroupHandler() {
  static const std::shared_ptr<FriendJoinGroupHandler> instance(new FriendJoinGroupHandler());
  return instance;
}

void FriendJoinGroupHandler::onMessage(const MessageStanza&, base::Json& dict) {
  noticeMessage(dict, "好友加入了新的群组");
}
