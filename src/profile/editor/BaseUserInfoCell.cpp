/*
 * Builds a profile row from four labels placed by the screen's width, with texts and frames left
 * open for the owner to change.
 */
#include "profile/editor/BaseUserInfoCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

BaseUserInfoCell::BaseUserInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  const ui::Color grey = ui::Color::rgb255(164, 164, 163);
  titleTextLable = std::make_shared<ui::Label>(ui::Rect::make(10, 0, 55, 41));
  titleTextLable->setText("签名");
  titleTextLable->setBackgroundColor(ui::Color::clear());
  titleTextLable->setFont(ui::Font::systemFont(14));
  titleTextLable->setTextColor(grey);
  addSubview(titleTextLable);
  // On a screen 320 wide this label runs from 65 to 225 and the end label starts at 265, which
  // leaves 40 points free between them.
  contentTextLable = std::make_shared<ui::Label>(ui::Rect::make(65, 0, width - 160, 41));
  contentTextLable->setBackgroundColor(ui::Color::clear());
  contentTextLable->setFont(ui::Font::systemFont(14));
  contentTextLable->setTextAlignment(ui::TextAlignment::Left);
  // Allows wrapping up to 20 lines, but the frame stays 41 high until the owner enlarges it.
  contentTextLable->setNumberOfLines(20);
  addSubview(contentTextLable);
  endTextLable = std::make_shared<ui::Label>(ui::Rect::make(width - 55, 8, 55, 25));
  endTextLable->setText(" ");
  endTextLable->setBackgroundColor(ui::Color::clear());
  endTextLable->setFont(ui::Font::systemFont(14));
  endTextLable->setTextColor(grey);
  addSubview(endTextLable);
  // Sits right under the 41-point labels; a row made taller needs this line moved down as well.
  lineLabel2 = std::make_shared<ui::Label>(ui::Rect::make(0, 41, width, 0.5));
  lineLabel2->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(lineLabel2);
}
