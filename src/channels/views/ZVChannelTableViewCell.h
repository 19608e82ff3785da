#pragma once
// The row of one channel in a user's list: the section caption and count, the channel's icon,
// its name and, at the right, its standing.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZVChannelTableViewCell : public ui::TableViewCell {
 public:
  ZVChannelTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  std::shared_ptr<ui::ImageView> channelImage;
  std::shared_ptr<ui::Label> titleLable;
  std::shared_ptr<ui::Label> countLable;
  std::shared_ptr<ui::Label> nameLable;
  std::shared_ptr<ui::Label> introLable;
};
