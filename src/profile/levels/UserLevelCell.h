#pragma once
// The row of a user's level: the caption, the experience bar with its text, the level, an arrow
// and the red dot of the daily reward.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class MsgNotifityView;
class ProgressBarView;

class UserLevelCell : public ui::TableViewCell {
 public:
  UserLevelCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The dot follows the daily reward flag: shown for "NO", hidden for any other value, left as
  // it is when no flag is stored.
  void showDotView();

  std::shared_ptr<ui::Label> titleTextLable;
  std::shared_ptr<ProgressBarView> progressBarView;
  std::shared_ptr<ui::Label> progressText;
  std::shared_ptr<ui::Label> leveText;
  std::shared_ptr<ui::ImageView> arrow;
  std::shared_ptr<MsgNotifityView> dotView;
};
