#include "channels/ImageTextViewController.h"

void ImageTextViewController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  createTopBarView();
  channelInfoViewLoadData(false);
}
