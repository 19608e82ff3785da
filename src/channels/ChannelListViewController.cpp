#include "channels/ChannelListViewController.h"

void ChannelListViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
}
