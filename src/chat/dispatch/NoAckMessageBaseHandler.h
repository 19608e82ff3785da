#pragma once
// The base of the handlers that never acknowledge what they receive (the server's counts of
// waiting group messages, team member changes): no receipt operations to call by mistake.

#include "chat/dispatch/BaseHandler.h"

class NoAckMessageBaseHandler : public BaseHandler {
 protected:
  NoAckMessageBaseHandler() = default;
};
