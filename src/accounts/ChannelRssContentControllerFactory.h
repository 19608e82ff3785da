#pragma once
// Makes the page of one content item from its dictionary: the video page for "isVideo" "1", the
// web page for anything else, with the item's values set.

#include <memory>

#include "base/Json.h"

class BaseRssChannelViewController;

class ChannelRssContentControllerFactory {
 public:
  static std::shared_ptr<BaseRssChannelViewController> bubbleChannelContrntController(const base::Json& content);
};
