#pragma once
// A join application was decided ("joinGroupApplicationStateChange"): the kept notice of the
// payload's "applicationId" and "groupId" takes its "state"; once written the sender gets his
// receipt and "JoinGroupStateChangedNotification" is posted.

#include <memory>

#include "chat/dispatch/AckMessageBaseHandler.h"

class JoinGroupApplicationStateChangeHandler : public AckMessageBaseHandler {
 public:
  static std::shared_ptr<JoinGroupApplicationStateChangeHandler> sharedJoinGroupApplicationStateChangeHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  JoinGroupApplicationStateChangeHandler() = default;
};
