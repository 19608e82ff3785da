#include "profile/MainPersonalViewController.h"

void MainPersonalViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
}
