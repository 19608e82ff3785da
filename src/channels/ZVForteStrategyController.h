#pragma once
// The strategy articles of a channel: its articles page by page. For now it is the channel's frame (head, information, bottom bar) without the articles.

#include "channels/BaseChannelContentController.h"

class ZVForteStrategyController : public BaseChannelContentController {
 public:
  void viewDidLoad() override;
};
