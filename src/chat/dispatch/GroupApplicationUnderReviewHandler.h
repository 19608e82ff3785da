#pragma once
// The user's application for a new group is under review ("groupApplicationUnderReview"): kept as a group notice titled
// "群审核已提交", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class GroupApplicationUnderReviewHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<GroupApplicationUnderReviewHandler> sharedGroupApplicationUnderReviewHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupApplicationUnderReviewHandler() = default;
};
