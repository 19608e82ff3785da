#pragma once
// A group of the user changed its information ("groupInfoChange": an owner or administrator saved
// a new name, picture or introduction): the message is acknowledged at once and the group is
// fetched again on the main queue, so that the conversation list and an open chat take the new
// name and picture from "groupInfoUpdatedSuccess". Nothing is stored or shown of the message.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class GroupInfoChangeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<GroupInfoChangeHandler> sharedGroupInfoChangeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupInfoChangeHandler() = default;
};
