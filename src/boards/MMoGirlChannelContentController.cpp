#include "boards/MMoGirlChannelContentController.h"

void MMoGirlChannelContentController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  createTopBarView();
  channelInfoViewLoadData(false);
}
