#include "channels/ChannelAbstractViewController.h"

void ChannelAbstractViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("", true);
}
