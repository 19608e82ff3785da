/*
 * Builds the badge, caption, value and bottom line once at fixed positions; the table fills in the
 * texts afterwards, each time it uses the cell.
 */
#include "profile/editor/TextLabelTableCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

TextLabelTableCell::TextLabelTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  vAuthImg = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 20, 20));
  vAuthImg->setImage(ui::Image::named("v_auth"));
  vAuthImg->setHidden(true);
  addSubview(vAuthImg);
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 100, 41));
  nameLabel->setBackgroundColor(ui::Color::clear());
  nameLabel->setFont(ui::Font::boldSystemFont(14));
  nameLabel->setTextColor(ui::Color::rgb255(164, 164, 163));
  addSubview(nameLabel);
  disLabel = std::make_shared<ui::Label>(ui::Rect::make(65, 0, 190, 41));
  // The value starts at 65 while the caption's frame runs from 10 to 110, so this later view needs
  // a clear background to leave the caption visible.
  disLabel->setBackgroundColor(ui::Color::clear());
  disLabel->setFont(ui::Font::boldSystemFont(14));
  disLabel->setTextColor(ui::Color::rgb255(79, 78, 78));
  disLabel->setNumberOfLines(0);
  addSubview(disLabel);
  // From 41 with a height of 0.5 the line ends at 41.5, the row height in
  // SimpleMyProfileController.
  auto line = std::make_shared<ui::Label>(ui::Rect::make(0, 41, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}
