#pragma once
// The system settings screen. For now it shows its titled top bar and the way back.

#include <cstdint>

#include "app/LeastScreenController.h"

class SetViewController : public LeastScreenController {
 public:
  SetViewController() : LeastScreenController("系统设置") {}
};
