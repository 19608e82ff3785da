#include "profile/UserLeveController.h"

void UserLeveController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("", true);
}
