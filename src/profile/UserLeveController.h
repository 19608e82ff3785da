#pragma once
// The user-level screen: level, experience, the daily and basic tasks with reward pick-up.

#include "app/BaseViewController.h"

class UserLeveController : public BaseViewController {
 public:
  void viewDidLoad() override;
};
