#include "characters/ViewController.h"

void ViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
}
