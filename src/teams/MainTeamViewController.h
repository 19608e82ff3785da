#pragma once
// The stand-alone team-finding page "找组织". It is a top-level page of a tab: the base screen and
// the chat screen keep it in the navigation stack. For now it shows its titled top bar; the team
// list comes with its own screens.

#include "app/BaseScrollerController.h"

class MainTeamViewController : public BaseScrollerController {
 public:
  static constexpr const char* kTitle = "找组织";

  void viewDidLoad() override;
};
