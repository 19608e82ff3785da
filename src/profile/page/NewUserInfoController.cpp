#include "profile/NewUserInfoController.h"

void NewUserInfoController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("", true);
}
