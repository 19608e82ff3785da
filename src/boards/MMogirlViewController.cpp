#include "boards/MMogirlViewController.h"

void MMogirlViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
}
