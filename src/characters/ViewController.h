#pragma once
// The character tab's root screen: the current character's page. For now it shows its titled top bar; its content
// comes with its own screens.

#include "app/BaseViewController.h"

class ViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "角色";

  void viewDidLoad() override;
};
