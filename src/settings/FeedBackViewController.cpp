#include "settings/FeedBackViewController.h"

void FeedBackViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
}
