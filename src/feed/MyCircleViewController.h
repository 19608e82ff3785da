#pragma once
// The signed-in user's own posts. For now it keeps the owner it is opened for.

#include <string>

#include "app/LeastScreenController.h"

class MyCircleViewController : public LeastScreenController {
 public:
  MyCircleViewController() : LeastScreenController("我的动态") {}
  std::string userId;
  std::string nickNmaeStr;
  std::string imageStr;
};
