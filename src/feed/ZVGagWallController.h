#pragma once
// The gag wall: the board of jokes players share. For now it is the channel's frame (head,
// information, bottom bar) without the wall.

#include "channels/BaseChannelContentController.h"

class ZVGagWallController : public BaseChannelContentController {
 public:
  void viewDidLoad() override;
};
