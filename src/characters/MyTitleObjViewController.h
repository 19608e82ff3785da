#pragma once
// The screen that manages which of the own titles are shown. For now it shows its titled top bar
// and the way back.

#include <cstdint>

#include "app/LeastScreenController.h"

class MyTitleObjViewController : public LeastScreenController {
 public:
  MyTitleObjViewController() : LeastScreenController("管理头衔") {}
};
