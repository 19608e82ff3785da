#pragma once
// Inviting players nearby into a group.

#include <string>

#include "groups/InviteManViewController.h"

class InviteJoinIntoGroupController : public InviteManViewController {
 public:
  void viewDidLoad() override;

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

 private:
  std::string groupId_;
};
