#pragma once
// A member joined a group ("inGroupSystemMsgJoinGroup"): a system line of the group's chat.

#include <memory>

#include "chat/dispatch/GroupSystemLineBaseHandler.h"

class InGroupSystemMsgJoinGroupHandler : public GroupSystemLineBaseHandler {
 public:
  static std::shared_ptr<InGroupSystemMsgJoinGroupHandler> sharedInGroupSystemMsgJoinGroupHandler();

 private:
  InGroupSystemMsgJoinGroupHandler() = default;
};
