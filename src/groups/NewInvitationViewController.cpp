#include "groups/NewInvitationViewController.h"

void NewInvitationViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("邀请好友", true);
}
