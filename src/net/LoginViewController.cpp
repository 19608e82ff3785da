/*
 * Runs the base screen's loading before setting up the title bar.
 */
#include "net/LoginViewController.h"

void LoginViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("登录", true);
}
