#pragma once
// The MoGirl board page of a channel. For now it is the channel's frame (head, information, bottom bar) without the board.

#include "channels/BaseChannelContentController.h"

class MMoGirlChannelContentController : public BaseChannelContentController {
 public:
  void viewDidLoad() override;
};
