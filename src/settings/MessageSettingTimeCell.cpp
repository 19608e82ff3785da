/*
 * Builds a row of two grey labels, whose texts the table's owner fills in.
 */
#include "settings/MessageSettingTimeCell.h"

#include "ui/Label.h"
#include "ui/Screen.h"

MessageSettingTimeCell::MessageSettingTimeCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  // Gives both labels the same look and adds them to the row.
  auto make = [this](const ui::Rect& frame) {
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(ui::Color::clear());
    label->setTextColor(ui::Color::white(0.6));
    label->setFont(ui::Font::systemFont(15));
    contentView()->addSubview(label);
    return label;
  };
  titleLable = make(ui::Rect::make(20, 0, 100, 50));
  // Mirrors the title's margin of 20: at a width of 375 it spans 255 to 355.
  timeLabel = make(ui::Rect::make(width - 120, 0, 100, 50));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
}
