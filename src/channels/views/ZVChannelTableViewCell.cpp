/*
 * Lays out one list row in its constructor: a grey caption and count at the left, an icon, a name,
 * a grey text at the right and a hairline below. The frames are worked out from the screen's width
 * at that moment and are not recomputed here when a row is reused. The subviews are public, so
 * whoever fills the row writes texts and image straight into them.
 */
#include "channels/views/ZVChannelTableViewCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ZVChannelTableViewCell::ZVChannelTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  const ui::Color grey = ui::Color::rgb255(164, 164, 163);
  channelImage = std::make_shared<ui::ImageView>(ui::Rect::make(68, 10, 21, 21));
  addSubview(channelImage);
  titleLable = std::make_shared<ui::Label>(ui::Rect::make(10, 10, 68, 14));
  titleLable->setFont(ui::Font::systemFont(14));
  titleLable->setTextColor(grey);
  titleLable->setBackgroundColor(ui::Color::clear());
  addSubview(titleLable);
  countLable = std::make_shared<ui::Label>(ui::Rect::make(10, 27, 29, 14));
  countLable->setFont(ui::Font::systemFont(14));
  countLable->setTextColor(grey);
  countLable->setTextAlignment(ui::TextAlignment::Center);
  countLable->setBackgroundColor(ui::Color::clear());
  addSubview(countLable);
  // On a screen 320 wide the name gets 320 - 199 = 121.
  nameLable = std::make_shared<ui::Label>(ui::Rect::make(99, 10, width - 199, 20));
  nameLable->setFont(ui::Font::systemFont(14));
  nameLable->setTextColor(ui::Color::rgb255(79, 78, 78));
  nameLable->setBackgroundColor(ui::Color::clear());
  addSubview(nameLable);
  // Ends 20 short of the right edge: 200 to 300 on a screen 320 wide.
  introLable = std::make_shared<ui::Label>(ui::Rect::make(width - 120, 10, 100, 20));
  introLable->setFont(ui::Font::systemFont(12));
  introLable->setTextColor(grey);
  introLable->setTextAlignment(ui::TextAlignment::Right);
  introLable->setBackgroundColor(ui::Color::clear());
  addSubview(introLable);
  // Fills the last half point of a row 40 high, as 39.5 + 0.5 = 40.
  auto line = std::make_shared<ui::View>(ui::Rect::make(65, 39.5, width - 65, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}
