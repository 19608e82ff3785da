/*
 * Builds the fixed layout of a row once, in the constructor; the table's data source fills in the
 * picture and texts later through the getters.
 */
#include "channels/ChannelCreateCategoryCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelCreateCategoryCell::ChannelCreateCategoryCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  pictureImageView_ = std::make_shared<ui::ImageView>(ui::Rect::make(20, 15, 50, 50));
  contentView()->addSubview(pictureImageView_);
  // Both texts start 9 points right of the picture, which ends at 70, and stop 30 short of the
  // right edge: on a 375-point screen they run from 79 to 345.
  nameLable_ = std::make_shared<ui::Label>(ui::Rect::make(79, 23, W - 109, 20));
  nameLable_->setFont(ui::Font::systemFont(15));
  nameLable_->setTextColor(ui::Color::rgb255(51, 51, 51));
  nameLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLable_);
  contentLable_ = std::make_shared<ui::Label>(ui::Rect::make(79, 45, W - 109, 14));
  contentLable_->setFont(ui::Font::systemFont(12));
  contentLable_->setTextColor(ui::Color::rgb255(153, 153, 153));
  contentLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentLable_);
  // 79.5 plus 0.5 ends exactly at the row height of 80.
  auto line = std::make_shared<ui::View>(ui::Rect::make(79, 79.5, W - 79, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}
