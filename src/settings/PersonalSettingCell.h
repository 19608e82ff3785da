#pragma once
// A sign-out row: one wide red button "退出登录" that asks the row's delegate, when it has one, to
// sign out.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Control;
}  // namespace ui
class PersonalSettingCell;
class ZVButton;

class PersonalSettingCellDelegate {
 public:
  virtual ~PersonalSettingCellDelegate() = default;
  virtual void logOut(PersonalSettingCell& cell) {}
};

class PersonalSettingCell : public ui::TableViewCell {
 public:
  explicit PersonalSettingCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                               std::string reuseIdentifier = "PersonalSettingCell");

  // Not retained.
  PersonalSettingCellDelegate* delegate() const { return delegate_; }
  void setDelegate(PersonalSettingCellDelegate* delegate) { delegate_ = delegate; }

  // The button's action.
  void logoutAction(ui::Control* sender);

  std::shared_ptr<ZVButton> logOutBtn;

 private:
  PersonalSettingCellDelegate* delegate_ = nullptr;
};
