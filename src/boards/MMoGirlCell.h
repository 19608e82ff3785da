#pragma once
// A row of the board header's entry table: the entry's picture and name, a grey reminder text at
// the right and an arrow.

#include <memory>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class MMoGirlCell : public ui::TableViewCell {
 public:
  explicit MMoGirlCell(std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> pictureView;
  std::shared_ptr<ui::Label> nameLable;
  std::shared_ptr<ui::Label> reminderLable;
  std::shared_ptr<ui::ImageView> rightImage;
};
