#pragma once
// The own-page tab's root screen. For now it shows its titled top bar; its content
// comes with its own screens.

#include "app/BaseViewController.h"

class MainPersonalViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "我";

  void viewDidLoad() override;
};
