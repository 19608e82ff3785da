#pragma once
// "修改群名称": edits a group's name (at most 10 in the weighted length: a Chinese character 1,
// a Latin letter one half) and hands it back, untrimmed, to its delegate; it sends nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"

namespace ui {
class Button;
class Label;
class TextField;
}  // namespace ui

class GroupEditGroupNameDelegate {
 public:
  virtual ~GroupEditGroupNameDelegate() = default;
  virtual void comeBackGroupNameWithController(const std::string& name) {}
};

class EditGroupNameViewController : public BaseViewController {
 public:
  static constexpr int64_t kMaxLength = 10;
  static constexpr int64_t kLeaveAlertTag = 345;
  // The space between the box's left edge and the name.
  static constexpr double kTextInset = 10;

  const std::string& placeHold() const { return placeHold_; }
  void setPlaceHold(std::string value) { placeHold_ = std::move(value); }
  std::weak_ptr<GroupEditGroupNameDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<GroupEditGroupNameDelegate> value) { delegate_ = std::move(value); }

  void viewDidLoad() override;

  void refreshZiLabelText();
  void okButtonClick(ui::Control* sender);
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
  const std::shared_ptr<ui::Label>& ziLabel() const { return ziLabel_; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }

 private:
  void leave();

  std::string placeHold_;
  std::weak_ptr<GroupEditGroupNameDelegate> delegate_;
  std::shared_ptr<ui::TextField> textField_;
  std::shared_ptr<ui::Label> ziLabel_;
  std::shared_ptr<ui::Button> okButton_;
};
