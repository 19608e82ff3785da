#pragma once
// The content screen of a text, picture-and-text or vote channel. For now it shows its top bar
// with the channel's name and keeps the channel's values it is opened with.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class ChannelDetailViewController : public LeastScreenController {
 public:
  std::string leastTitle() const override;

  int64_t type = 0;
  std::string channelId;
  std::string channelName;
  int64_t subscriberTotal = 0;
  std::string memberNickName;
  std::string comparison;
  std::string isGuanZhu;
  std::string ownerUserId;
};
