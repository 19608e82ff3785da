#pragma once
// The screen that publishes a content item into a channel. For now it shows its top bar with a
// way back and keeps the channel it publishes into and that channel's type.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class PublishChannelContentController : public LeastScreenController {
 public:
  PublishChannelContentController() : LeastScreenController("发表") {}

  const std::string& channelId() const { return channelId_; }
  void setChannelId(std::string value) { channelId_ = std::move(value); }
  int64_t channelType() const { return channelType_; }
  void setChannelType(int64_t value) { channelType_ = value; }

 private:
  std::string channelId_;
  int64_t channelType_ = 0;
};
