/*
 * Builds a row with one small grey centred label on a clear background.
 */
#include "profile/UserRegistTimeCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"

UserRegistTimeCell::UserRegistTimeCell(ui::TableViewCellStyle style,
                                       const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  // The label has no width yet, so the owner must set a frame as well as a text before anything
  // can be seen.
  timeText_ = std::make_shared<ui::Label>(ui::Rect::make(0, 0, 0, 29));
  timeText_->setFont(ui::Font::systemFont(12));
  timeText_->setTextColor(ui::Color::rgb255(164, 164, 163));
  timeText_->setTextAlignment(ui::TextAlignment::Center);
  timeText_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(timeText_);
}
