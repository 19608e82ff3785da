#pragma once
// The create-team page. For now it shows its titled top bar with a way back; its form comes with
// the create-team screens.

#include "app/BaseViewController.h"

class ATeamCreateTeamController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "创建队伍";

  void viewDidLoad() override;
};
