#pragma once
// A row of the character switch menu: the game's icon, the character's name, its realm and an
// arrow, over a thin separator.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class SelectCharacterTableCell : public ui::TableViewCell {
 public:
  // The row's height when it is made (the platform's default row).
  static constexpr double kMadeHeight = 44;

  SelectCharacterTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> headerImageView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> serverLabel;
  std::shared_ptr<ui::ImageView> jtImageView;
  // Not shown by the menu.
  std::shared_ptr<ui::ImageView> gameTitleImage;
};
