#pragma once
// The information screen of one group. For now it keeps the group it is opened for.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class MyGroupInfomationController2 : public LeastScreenController {
 public:
  MyGroupInfomationController2() : LeastScreenController("群组信息") {}
  std::string groupId;
};
