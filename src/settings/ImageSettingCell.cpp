/*
 * Lays out a settings row once, in its constructor, leaving the title text, the switch state and
 * the switch's action to whoever uses the row.
 */
#include "settings/ImageSettingCell.h"

#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

ImageSettingCell::ImageSettingCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().size().width;
  mtextLabel = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 200, 40));
  mtextLabel->setFont(ui::Font::systemFont(15));
  mtextLabel->setBackgroundColor(ui::Color::clear());
  mtextLabel->setTextColor(ui::Color::black());
  contentView()->addSubview(mtextLabel);
  // On a screen 375 wide the switch starts at 310 and ends at 370, 5 short of the edge.
  soundSwitch = std::make_shared<ui::Switch>(ui::Rect::make(width - 65, 5, 60, 40));
  contentView()->addSubview(soundSwitch);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 40, width, 0.5));
  line->setBackgroundColor(ui::Color::white(232.0 / 255));
  contentView()->addSubview(line);
}
