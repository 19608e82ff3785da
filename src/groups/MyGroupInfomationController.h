#pragma once
// The group page: the group's information and its management.

#include <string>

#include "app/BaseViewController.h"

class MyGroupInfomationController : public BaseViewController {
 public:
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  // Opened from the group's own chat.
  bool isChatPage() const { return isChatPage_; }
  void setIsChatPage(bool chatPage) { isChatPage_ = chatPage; }

  void viewDidLoad() override;

 private:
  std::string groupId_;
  bool isChatPage_ = false;
};
