#pragma once
// The second tab's root screen: the board with the discover entries. For now it shows its titled top bar; its content
// comes with its own screens.

#include "app/BaseViewController.h"

class MMogirlViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "发现";

  void viewDidLoad() override;
};
