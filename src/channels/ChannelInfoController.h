#pragma once
// The information screen of one channel: its introduction, owner and members, following and
// leaving. For now it shows its top bar with a way back and keeps the channel it is opened for.

#include <string>

#include "app/LeastScreenController.h"

class ChannelInfoController : public LeastScreenController {
 public:
  ChannelInfoController() : LeastScreenController("频道信息") {}

  std::string channelId;
};
