#pragma once
// The row of the title a user shows: the caption, the title's picture and its name, or a line
// saying there is none.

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
};
