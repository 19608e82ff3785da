#pragma once
// A group is recommended to the user ("groupRecommend"): kept as a group notice titled
// "群推荐", acknowledged once stored; a new one sounds and posts "joinGroupMessage".

#include <memory>

#include "chat/dispatch/GroupNoticeBaseHandler.h"

class GroupRecommendHandler : public GroupNoticeBaseHandler {
 public:
  static std::shared_ptr<GroupRecommendHandler> sharedGroupRecommendHandler();

  void onMessage(const MessageStanza& message, base::Json& dict) override;

 private:
  GroupRecommendHandler() = default;
};
