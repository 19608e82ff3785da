/*
 * Lays out a 60-point row with fixed frames; the text and pictures are left to the screen that
 * uses it.
 */
#include "discover/NewFindPageCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

NewFindPageCell::NewFindPageCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  // The 40-point picture with 10 above and 10 below gives the row height of 60 that the separator
  // relies on.
  headImageV_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 40, 40));
  contentView()->addSubview(headImageV_);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(60, 10, 200, 20));
  nameLabel_->setFont(ui::Font::systemFont(15));
  nameLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel_);
  distLabel_ = std::make_shared<ui::Label>(ui::Rect::make(60, 32, 200, 18));
  distLabel_->setFont(ui::Font::systemFont(12));
  distLabel_->setTextColor(ui::Color::gray());
  distLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(distLabel_);
  // Leaves 30 points free at the right: on a 320-point screen the icon spans 266 to 290.
  iconView_ = std::make_shared<ui::ImageView>(ui::Rect::make(width - 24 - 30, 18, 24, 24));
  iconView_->setHidden(true);
  contentView()->addSubview(iconView_);
  // Half a point high and ending exactly at 60, the bottom edge of the row.
  lineImg_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, 59.5, width, 0.5));
  lineImg_->setBackgroundColor(ui::Color::rgb255(220, 220, 223));
  contentView()->addSubview(lineImg_);
}
