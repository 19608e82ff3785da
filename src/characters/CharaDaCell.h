#pragma once
// One row of a hero-list ranking table: the category's icon, title and description, the
// character's value, its place and the trend mark, and the row's bottom line.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CharaDaCell : public ui::TableViewCell {
 public:
  CharaDaCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> titleImgView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::Label> CountLabel;
  std::shared_ptr<ui::Label> rankingLabel;
  std::shared_ptr<ui::ImageView> upDowmImgView;
  std::shared_ptr<ui::Label> dataLabel;
  std::shared_ptr<ui::View> lineLabel1;
  // Declared for the owner's ranking icon; the row never shows one.
  std::shared_ptr<ui::ImageView> topImgView;
};
