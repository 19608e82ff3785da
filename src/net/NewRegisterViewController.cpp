/*
 * Titles the top bar after the base class has loaded.
 */
#include "net/NewRegisterViewController.h"

void NewRegisterViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("注册", true);
}
