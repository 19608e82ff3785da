#pragma once
// The sign-in screen. For now only the screen itself, under its top bar titled "登录".

#include "app/BaseViewController.h"

class LoginViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};
