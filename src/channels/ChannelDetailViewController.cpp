#include "channels/ChannelDetailViewController.h"

#include "channels/BaseChannelContentController.h"

std::string ChannelDetailViewController::leastTitle() const {
  return BaseChannelContentController::titleName(channelName);
}
