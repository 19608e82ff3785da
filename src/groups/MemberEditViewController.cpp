#include "groups/MemberEditViewController.h"

void MemberEditViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("成员管理", true);
}
