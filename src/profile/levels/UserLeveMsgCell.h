#pragma once
// A task row of the level screen: the task's name, its reward in experience, and on the right
// either "已完成" or a button (collect the reward, or learn how to finish the task).

#include <memory>
#include <string>

#include "ui/IndexPath.h"
#include "ui/TableViewCell.h"

namespace ui {
class Label;
}
class UserLeveMsgCell;
class ZVButton;

class UserLeveMsgCellDelegate {
 public:
  virtual ~UserLeveMsgCellDelegate() = default;
  virtual void pickExperience(UserLeveMsgCell& cell) {}
};

class UserLeveMsgCell : public ui::TableViewCell {
 public:
  explicit UserLeveMsgCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = "userLeveMsg");

  void latesAction();

  std::shared_ptr<ui::Label> titleText;
  std::shared_ptr<ui::Label> describeText;
  std::shared_ptr<ui::Label> stateText;
  std::shared_ptr<ZVButton> stateButton;
  ui::IndexPath indexPath;
  // Not retained.
  UserLeveMsgCellDelegate* delegate = nullptr;
};
