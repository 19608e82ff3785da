#pragma once
// The group management menu of owners and administrators. For now it keeps the group,
// its type and the user's role in it, as given before it is pushed.

#include <cstdint>
#include <string>

#include "app/LeastScreenController.h"

class MyGroupManageZController : public LeastScreenController {
 public:
  MyGroupManageZController() : LeastScreenController("群管理") {}
  const std::string& groupid() const { return groupid_; }
  void setGroupid(std::string value) { groupid_ = std::move(value); }
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  int64_t shiptypeCount() const { return shiptypeCount_; }
  void setShiptypeCount(int64_t value) { shiptypeCount_ = value; }

 private:
  std::string groupid_;
  std::string groupType_;
  int64_t shiptypeCount_ = 0;
};
