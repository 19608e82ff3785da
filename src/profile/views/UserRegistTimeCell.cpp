/*
 * Builds a row with a single small grey label as wide as the screen; the constructor sets neither
 * text nor alignment, so the owner supplies both through timeText.
 */
#include "profile/views/UserRegistTimeCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

UserRegistTimeCell::UserRegistTimeCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  timeText = std::make_shared<ui::Label>(ui::Rect::make(0, 0, width, 29));
  timeText->setBackgroundColor(ui::Color::clear());
  timeText->setFont(ui::Font::systemFont(12));
  timeText->setTextColor(ui::Color::rgb255(140, 137, 137));
  addSubview(timeText);
}
