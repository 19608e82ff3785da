#pragma once
// The base of the handlers of a group's system lines (a member joined or left): the line is kept
// in the group's chat and counted on the group's chat row once per message id, acknowledged once
// stored, and a new one posts "newMessageReceived", silently.

#include "chat/dispatch/AckMessageBaseHandler.h"

class GroupSystemLineBaseHandler : public AckMessageBaseHandler {
 public:
  void onMessage(const MessageStanza& message, base::Json& dict) override;

 protected:
  GroupSystemLineBaseHandler() = default;
};
