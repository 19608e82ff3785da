#pragma once
// A group bulletin ("groupBillboard"): kept as a notice titled "群公告" without a conversation
// row, acknowledged once stored; a new one raises the installation's bulletin count
// "billboard_msg_count" and posts "billboard_msg", silently.

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class GroupBillboardHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<GroupBillboardHandler> sharedGroupBillboardHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupBillboardHandler() = default;
};
