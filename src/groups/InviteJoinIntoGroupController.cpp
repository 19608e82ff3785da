#include "groups/InviteJoinIntoGroupController.h"

void InviteJoinIntoGroupController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("邀请附近的人", true);
}
