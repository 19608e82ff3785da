#pragma once
// One row of the battle-record tag help: the tag's picture, its name and its explanation.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZVCharacterHelpCell : public ui::TableViewCell {
 public:
  ZVCharacterHelpCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> titleimageView;
  std::shared_ptr<ui::Label> titlename;
  std::shared_ptr<ui::Label> titlecontent;

 private:
  void createHelpCell();
};
