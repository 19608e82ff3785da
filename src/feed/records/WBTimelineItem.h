#pragma once
// One page of a user's circle as the server answers it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "feed/records/FeedRecordMapper.h"

class WBStatus;

class WBTimelineItem {
 public:
  static std::vector<FeedRecordMapper::Key<WBTimelineItem>> modelCustomPropertyMapper();
  static std::vector<FeedRecordMapper::Key<WBTimelineItem>> modelContainerPropertyGenericClass();

  std::string coverImg;
  std::vector<std::shared_ptr<WBStatus>> dynamicMsgList;
  std::string userid;
  int32_t aboutFriendSwitch = 0;
  int32_t ver = 0;
};
