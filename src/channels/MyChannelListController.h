#pragma once
// The list of one user's channels. For now it keeps the user it is opened for.

#include <string>

#include "app/LeastScreenController.h"

class MyChannelListController : public LeastScreenController {
 public:
  MyChannelListController() : LeastScreenController("频道") {}
  std::string userId;
};
