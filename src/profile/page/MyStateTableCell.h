#pragma once
// The row of a user's latest post: the caption, the post's text and time, its first picture and
// an arrow.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class MyStateTableCell : public ui::TableViewCell {
 public:
  MyStateTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> timeLabel;
};
