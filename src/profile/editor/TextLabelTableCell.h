#pragma once
// A one-line profile field row: an optional verification badge, the caption and the value,
// with the line under the row.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TextLabelTableCell : public ui::TableViewCell {
 public:
  TextLabelTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> vAuthImg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> disLabel;
};
