#pragma once
// The sign-out row: one wide red button "退出登录" that asks the row's delegate to sign out.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Control;
}  // namespace ui
class LogOutCell;
class ZVButton;

class LogOutCellDelegate {
 public:
  virtual ~LogOutCellDelegate() = default;
  virtual void logOut(LogOutCell& cell) {}
};

class LogOutCell : public ui::TableViewCell {
 public:
  explicit LogOutCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                      std::string reuseIdentifier = "LogOutCell");

  // Not retained.
  void setLogOutCellDelegate(LogOutCellDelegate* delegate) { logOutCellDelegate_ = delegate; }
  LogOutCellDelegate* logOutCellDelegate() const { return logOutCellDelegate_; }

  // The button's action: asks the delegate, when there is one, to sign out.
  void logoutAction(ui::Control* sender);
  // The wide red "退出登录" button of the sign-out rows, at its place in the row.
  static std::shared_ptr<ZVButton> makeLogOutButton();

  std::shared_ptr<ui::Button> logOutBtn;

 private:
  LogOutCellDelegate* logOutCellDelegate_ = nullptr;
};
