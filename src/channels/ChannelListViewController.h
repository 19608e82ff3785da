#pragma once
// The channels tab's root screen. For now it shows its titled top bar; its content
// comes with its own screens.

#include "app/BaseViewController.h"

class ChannelListViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "频道";

  void viewDidLoad() override;
};
