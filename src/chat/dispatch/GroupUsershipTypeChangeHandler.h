#pragma once
// The user's role in a group changed ("groupUsershipTypeChange"): the payload's
// "groupUsershipType" becomes his role in the stored group (dropped from the group cache), then
// the notice "群成员身份变化" is kept, acknowledged, and a new one sounds and posts
// "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class GroupUsershipTypeChangeHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<GroupUsershipTypeChangeHandler> sharedGroupUsershipTypeChangeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupUsershipTypeChangeHandler() = default;
};
