#pragma once
// A friend joined a group ("friendJoinGroup"): kept as a group notice titled
// "好友加入了新的群组", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class FriendJoinGroupHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<FriendJoinGroupHandler> sharedFriendJoinGroupHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  FriendJoinGroupHandler() = default;
};
