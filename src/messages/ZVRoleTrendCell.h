#pragma once
// A row of the character-dynamics list: an icon by kind, a heading, the notice text and its time.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZVRoleTrendCell : public ui::TableViewCell {
 public:
  explicit ZVRoleTrendCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                           std::string reuseIdentifier = {});

  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::Label> timeLabel;
};
