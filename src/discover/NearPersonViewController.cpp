/*
 * Builds the top bar, then has the base class load the channel information.
 */
#include "discover/NearPersonViewController.h"

void NearPersonViewController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  createTopBarView();
  channelInfoViewLoadData(false);
}
