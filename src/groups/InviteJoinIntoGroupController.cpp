#include "groups/InviteJoinIntoGroupController.h"

void InviteJoinIntoGroupController::viewDidLoad() {
  InviteManViewController::viewDidLoad();
  setTopViewWithTitle("邀请附近的人", true);
}
