#pragma once
// Inviting friends into a group of a realm.

#include <string>

#include "app/BaseViewController.h"

class NewInvitationViewController : public BaseViewController {
 public:
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }
  const std::string& realmStr() const { return realmStr_; }
  void setRealmStr(std::string realm) { realmStr_ = std::move(realm); }

  void viewDidLoad() override;

 private:
  std::string groupId_;
  std::string realmStr_;
};
