#pragma once
// Another user's posts with the relation bar. For now it keeps the user and the relation.

#include <string>

#include "app/LeastScreenController.h"

class PersonCircleViewController : public LeastScreenController {
 public:
  PersonCircleViewController() : LeastScreenController("动态") {}
  std::string userId;
  std::string shipType;
};
