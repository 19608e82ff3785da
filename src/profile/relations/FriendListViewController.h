#pragma once
// The signed-in user's friends. For now it shows its titled top bar and the way back.

#include <cstdint>

#include "app/LeastScreenController.h"

class FriendListViewController : public LeastScreenController {
 public:
  FriendListViewController() : LeastScreenController("好友") {}
};
