#include "channels/ZVForteStrategyController.h"

void ZVForteStrategyController::viewDidLoad() {
  BaseChannelContentController::viewDidLoad();
  createTopBarView();
  channelInfoViewLoadData(false);
}
