#pragma once
// The nearby check-in page of a channel. For now it is the channel's frame (head, information, bottom bar) without the players nearby.

#include "channels/BaseChannelContentController.h"

class NearPersonViewController : public BaseChannelContentController {
 public:
  void viewDidLoad() override;
};
