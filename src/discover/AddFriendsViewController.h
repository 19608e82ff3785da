#pragma once
// The screen that finds people to add as friends. For now it shows its titled top bar and the way
// back.

#include <cstdint>

#include "app/LeastScreenController.h"

class AddFriendsViewController : public LeastScreenController {
 public:
  AddFriendsViewController() : LeastScreenController("添加好友") {}
};
