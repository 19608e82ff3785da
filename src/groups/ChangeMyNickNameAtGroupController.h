#pragma once
// "修改群昵称": the signed-in user's own nickname in one group. The nickname is sent to the
// server ("714"); once taken it is stored in the user's member record of the group, the screen
// leaves, and its delegate hears of it.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

class ChangeMyNickNameAtGroupControllerDelegate {
 public:
  virtual ~ChangeMyNickNameAtGroupControllerDelegate() = default;
  // The server took the new nickname.
  virtual void changeNickName(const std::string& nickName) {}
};

class ChangeMyNickNameAtGroupController : public BaseViewController {
 public:
  // The longest nickname, in the weighted length of GameCommon (a Chinese character 1, a Latin
  // letter one half).
  static constexpr int64_t kMaxLength = 10;

  const std::string& placeHold() const { return placeHold_; }
  void setPlaceHold(std::string value) { placeHold_ = std::move(value); }
  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string value) { groupId_ = std::move(value); }
  std::weak_ptr<ChangeMyNickNameAtGroupControllerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ChangeMyNickNameAtGroupControllerDelegate> value) {
    delegate_ = std::move(value);
  }

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void okButtonClick(ui::Control* sender);
  void getInfoWithNet(const std::string& nickName);

  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

 private:
  std::string placeHold_;
  std::string groupId_;
  std::weak_ptr<ChangeMyNickNameAtGroupControllerDelegate> delegate_;
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::Button> okButton_;
};
