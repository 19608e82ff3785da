#pragma once
// The owner's screen that edits a channel. For now it shows its top bar with a way back and keeps
// the channel's information it is opened with.

#include "app/LeastScreenController.h"
#include "base/Json.h"

class ChannelEditControler : public LeastScreenController {
 public:
  ChannelEditControler() : LeastScreenController("编辑频道") {}

  const base::Json& channelInfo() const { return channelInfo_; }
  void setChannelInfo(base::Json info) { channelInfo_ = std::move(info); }

 private:
  base::Json channelInfo_;
};
