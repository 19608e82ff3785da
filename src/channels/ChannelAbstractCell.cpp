/*
 * Lays out one condition row: a 14-point mark at the left and its text beside it, both empty until
 * the table's owner fills them through image() and lable(). The text ends 20 points short of the
 * right edge.
 */
#include "channels/ChannelAbstractCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelAbstractCell::ChannelAbstractCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  image_ = std::make_shared<ui::ImageView>(ui::Rect::make(20, 3, 14, 14));
  contentView()->addSubview(image_);
  lable_ = std::make_shared<ui::Label>(ui::Rect::make(44, 3, W - 64, 14));
  lable_->setFont(ui::Font::systemFont(12));
  lable_->setTextColor(ui::Color::black());
  lable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(lable_);
}
