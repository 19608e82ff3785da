#pragma once
// The user's application to join a group was accepted ("joinGroupApplicationAccept"): the stored
// group (made when missing) becomes usable ("0") with him a member ("2") and leaves the group
// cache; then the notice "入群申请被通过" is kept, acknowledged, and a new one sounds and posts
// "joinGroupSuccessMessage" {groupId, state "0"}.

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class JoinGroupApplicationAcceptHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<JoinGroupApplicationAcceptHandler> sharedJoinGroupApplicationAcceptHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  JoinGroupApplicationAcceptHandler() = default;
};
