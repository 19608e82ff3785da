/*
 * Builds a row from the cell's own text label and an added switch, whose action the table's owner
 * attaches.
 */
#include "settings/MessageSettingCell.h"

#include "base/UserDefaults.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Switch.h"

MessageSettingCell::MessageSettingCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  textLabel()->setFont(ui::Font::systemFont(15));
  textLabel()->setBackgroundColor(ui::Color::clear());
  textLabel()->setTextColor(ui::Color::black());
  soundSwitch = std::make_shared<ui::Switch>(ui::Rect::make(ui::Screen::main().size().width - 65, 5, 60, 30));
  // Just a starting state: the message settings screen sets the switch again for each row it
  // builds.
  soundSwitch->setOn(!base::UserDefaults::standard().objectForKey("tq_userInfo_off").has_value());
  contentView()->addSubview(soundSwitch);
}
