#pragma once
// The registration screen. For now only the screen itself, under its top bar titled "注册".

#include "app/BaseViewController.h"

class NewRegisterViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};
