#pragma once
// The list of one user's groups. For now it keeps the user it is opened for.

#include <string>

#include "app/LeastScreenController.h"

class MyGroupListController : public LeastScreenController {
 public:
  MyGroupListController() : LeastScreenController("群组") {}
  std::string userId;
};
