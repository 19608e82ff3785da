/*
 * Builds the row once, in the constructor, with fixed frames; the icon and the label start without
 * content for the list to fill.
 */
#include "app/SelectGameCell.h"

#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ui::Color SelectGameCell::separatorColor() { return ui::Color::rgb255(200, 199, 204); }

SelectGameCell::SelectGameCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // The frames fit a table 40 points narrower than the screen. On a 375-point screen the separator
  // is 335 wide and the arrow spans 307 to 325, ending 10 points before it.
  const double width = ui::Screen::main().size().width;
  gameIcon = std::make_shared<ui::ImageView>(ui::Rect::make(20, 14, 40, 40));
  contentView()->addSubview(gameIcon);
  gameLabel = std::make_shared<ui::Label>(ui::Rect::make(110, 14, 100, 40));
  contentView()->addSubview(gameLabel);
  arrow_ = std::make_shared<ui::ImageView>(ui::Rect::make(width - 68, 23, 18, 18));
  arrow_->setImage(ui::Image::named("touxiang_14"));
  contentView()->addSubview(arrow_);
  lineView_ = std::make_shared<ui::View>(ui::Rect::make(0, 69, width - 40, 0.5));
  lineView_->setBackgroundColor(separatorColor());
  contentView()->addSubview(lineView_);
}
