/*
 * Completes the base channel screen with a top bar, then loads the channel information.
 */
#include "feed/ZVGagWallController.h"

void ZVGagWallController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  createTopBarView();
  channelInfoViewLoadData(false);
}
