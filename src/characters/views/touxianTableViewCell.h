#pragma once
// The row of the title a user shows: the caption, the title's picture and its name, a line
// saying there is none, or the way to manage the shown title.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class touxianTableViewCell : public ui::TableViewCell {
 public:
  touxianTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::Label> touxianLabel;
  std::shared_ptr<ui::ImageView> touxianImage;
  std::shared_ptr<ui::Label> touxianTitleLabel;
  std::shared_ptr<ui::Label> noTitle;
  // "管理显示头衔", shown by the own profile on the row that manages the titles.
  std::shared_ptr<ui::Label> editTouxian;
};
