/*
 * Builds a row with a title, a wrapping text, an arrow and a separator. Positions are set once,
 * for a single line; the code that fills the cell must resize the parts for taller text.
 */
#include "channels/ChannelInfoCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelInfoCell::ChannelInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  nameLable_ = std::make_shared<ui::Label>(ui::Rect::make(10, 13, 50, 14));
  nameLable_->setFont(ui::Font::systemFont(14));
  nameLable_->setTextColor(ui::Color::rgb255(164, 164, 163));
  nameLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLable_);
  // Spans from 70 to 27 before the right edge, clear of the arrow at W - 18. ChannelEditControler
  // measures with the same W - 97, so change both together.
  contentLable_ = std::make_shared<ui::Label>(ui::Rect::make(70, 13, W - 97, 14));
  contentLable_->setFont(ui::Font::systemFont(14));
  contentLable_->setTextColor(ui::Color::rgb255(78, 78, 78));
  contentLable_->setNumberOfLines(0);
  contentLable_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(contentLable_);
  rightImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(W - 18, 14, 8, 12));
  rightImage_->setImage(ui::Image::named("right_arrow"));
  contentView()->addSubview(rightImage_);
  // Uses the cell's height at construction, so it doesn't follow later height changes by itself.
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(70, frame().height() - 0.5, W - 70, 0.5));
  lineView_->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineView_);
}
