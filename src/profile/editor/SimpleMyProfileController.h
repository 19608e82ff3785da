#pragma once
// The signed-in user's profile editor. For now it shows its titled top bar and the way back.

#include "app/LeastScreenController.h"

class SimpleMyProfileController : public LeastScreenController {
 public:
  SimpleMyProfileController() : LeastScreenController("编辑资料") {}
};
