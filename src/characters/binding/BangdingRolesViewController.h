#pragma once
// The screen on which a user binds a game character (game, realm, character name). Sign-in and
// registration push it when the user has no bound character, and the first-open service presents
// it. For now it shows its titled top bar; binding itself comes with the characters' screens.

#include <string>

#include "app/BaseViewController.h"

class BangdingRolesViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "绑定角色";

  void viewDidLoad() override;
};
