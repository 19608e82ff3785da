#include "groups/InviteManViewController.h"

std::string InviteManViewController::lookTitle() const {
  switch (shiptypeCount_) {
    case 3: return "邀请同服玩家";
    case 2: return "邀请同阶玩家";
    case 1: return "邀请我的粉丝";
    default: return "邀请同城玩家";
  }
}

void InviteManViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(lookTitle(), true);
}
