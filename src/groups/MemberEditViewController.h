#pragma once
// The group's member management page (transferring the group, administrators, removals), opened
// by the group's owner and administrators with the group and their membership type.

#include <cstdint>
#include <string>

#include "app/BaseViewController.h"

class MemberEditViewController : public BaseViewController {
 public:
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  // The opener's membership type: 0 owner, 1 administrator.
  int64_t shiptype() const { return shiptype_; }
  void setShiptype(int64_t shiptype) { shiptype_ = shiptype; }

  void viewDidLoad() override;

 private:
  std::string groupId_;
  int64_t shiptype_ = 2;
};
