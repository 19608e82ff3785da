#pragma once
// The players of a group who are playing now. For now it keeps the group, as given before
// it is pushed.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class PeopleArePlayingController : public LeastScreenController {
 public:
  PeopleArePlayingController() : LeastScreenController("正在玩") {}
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }

 private:
  std::string groupId_;
};
