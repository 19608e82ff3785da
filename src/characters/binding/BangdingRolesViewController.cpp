#include "characters/binding/BangdingRolesViewController.h"

void BangdingRolesViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, false);
}
