#pragma once
// The editor of the user's own nickname in a group. For now it keeps the group, the text it
// starts from and the screen it reports a saved nickname to, as given before it is pushed.

#include <memory>
#include <string>

#include "app/LeastScreenController.h"

class ChangeMyNickNameAtGroupControllerDelegate {
 public:
  virtual ~ChangeMyNickNameAtGroupControllerDelegate() = default;
  // The server took the new nickname.
  virtual void changeNickName(const std::string& nickName) {}
};

class ChangeMyNickNameAtGroupController : public LeastScreenController {
 public:
  ChangeMyNickNameAtGroupController() : LeastScreenController("群昵称") {}

  const std::string& placeHold() const { return placeHold_; }
  void setPlaceHold(std::string value) { placeHold_ = std::move(value); }
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }
  std::weak_ptr<ChangeMyNickNameAtGroupControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ChangeMyNickNameAtGroupControllerDelegate> value) {
    delegate_ = std::move(value);
  }

 private:
  std::string placeHold_;
  std::string groupId_;
  std::weak_ptr<ChangeMyNickNameAtGroupControllerDelegate> delegate_;
};
