#pragma once
// The screen of one channel, opened by its id. For now it shows the standard top bar with the
// back button; the channel's own screen comes with the channels' part of the app.

#include <string>

#include "app/LeastScreenController.h"

class ChannelViewController : public LeastScreenController {
 public:
  ChannelViewController() : LeastScreenController("频道") {}

  const std::string& channelId() const { return channelId_; }
  void setChannelId(std::string value) { channelId_ = std::move(value); }

 private:
  std::string channelId_;
};
