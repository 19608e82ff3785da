#pragma once
// A row of the character chooser: the character's portrait, name, game icon and realm with its
// figure (or the not-found text), and an arrow.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CharacterCell : public ui::TableViewCell {
 public:
  CharacterCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  // The portrait's picture goes first.
  ~CharacterCell() override;

  std::shared_ptr<ui::ImageView> headerImageView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::ImageView> gameTitleImage;
  std::shared_ptr<ui::Label> serverLabel;
  std::shared_ptr<ui::ImageView> jtImageView;
};
