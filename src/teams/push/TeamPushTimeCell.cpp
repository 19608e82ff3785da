/*
 * Lays out a table row with a title label on the left and a grey, right-aligned time text, both
 * sized from the screen's width rather than the cell's.
 */
#include "teams/push/TeamPushTimeCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

TeamPushTimeCell::TeamPushTimeCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  const double width = ui::Screen::main().bounds().width();
  textL = std::make_shared<ui::Label>(ui::Rect::make(8, 13, width - 51, 20));
  textL->setFont(ui::Font::systemFont(16));
  textL->setTextColor(ui::Color::black());
  textL->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(textL);

  // On a 320-point screen this label spans x 190 to 290, clear of the right edge by 30.
  pushTime = std::make_shared<ui::Label>(ui::Rect::make(width - 130, 13, 100, 20));
  pushTime->setTextAlignment(ui::TextAlignment::Right);
  pushTime->setTextColor(ui::Color::gray());
  pushTime->setBackgroundColor(ui::Color::clear());
  pushTime->setText("00:00--00:00");
  contentView()->addSubview(pushTime);
}
