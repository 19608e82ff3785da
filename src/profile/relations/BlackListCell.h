#pragma once
// One blocked user in the black list: head picture, nickname and when he was blocked.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class BlackListCell : public ui::TableViewCell {
 public:
  BlackListCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> bgView;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> distLabel;
};
