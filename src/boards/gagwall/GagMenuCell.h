#pragma once
// A 70-point menu row of the gag wall's family: an icon in a rounded white square, a bold title,
// an unread badge (hidden until its host shows it), an arrow at the right and a separator at the
// foot.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui

class MsgNotifityView;

class GagMenuCell : public ui::TableViewCell {
 public:
  static constexpr double kRowHeight = 70;

  explicit GagMenuCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                       std::string reuseIdentifier = {});

  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> titleLabel;
  std::shared_ptr<ui::View> lineLabel1;
  std::shared_ptr<MsgNotifityView> dotView;
  std::shared_ptr<ui::ImageView> rightImage;
};
