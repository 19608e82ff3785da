#pragma once
// A member left a group ("inGroupSystemMsgQuitGroup"): a system line of the group's chat.

#include <memory>

#include "chat/dispatch/GroupSystemLineBaseHandler.h"

class InGroupSystemMsgQuitGroupHandler : public GroupSystemLineBaseHandler {
 public:
  static std::shared_ptr<InGroupSystemMsgQuitGroupHandler> sharedInGroupSystemMsgQuitGroupHandler();

 private:
  InGroupSystemMsgQuitGroupHandler() = default;
};
