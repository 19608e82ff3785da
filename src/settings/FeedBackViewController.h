#pragma once
// The feedback screen, opened full screen from the rating prompt. For now it shows its titled top
// bar with a back button that closes it; the feedback form comes with the settings screens.

#include "app/BaseViewController.h"

class FeedBackViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "意见反馈";

  void viewDidLoad() override;
};
