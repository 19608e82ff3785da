#pragma once
// The base of the pages that invite people into a group: the group and its type.

#include <cstdint>
#include <string>

#include "app/BaseViewController.h"

class InviteManViewController : public BaseViewController {
 public:
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  // The group's type as a number.
  int64_t shiptypeCount() const { return shiptypeCount_; }
  void setShiptypeCount(int64_t count) { shiptypeCount_ = count; }

 private:
  std::string groupId_;
  int64_t shiptypeCount_ = 0;
};
