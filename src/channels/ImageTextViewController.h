#pragma once
// The picture catalogue of a channel: its pictures in a grid. For now it is the channel's frame (head, information, bottom bar) without the grid.

#include "channels/BaseChannelContentController.h"

class ImageTextViewController : public BaseChannelContentController {
 public:
  void viewDidLoad() override;
};
