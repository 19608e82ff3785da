/*
 * Builds a table row in code: the constructor calls createHelpCell, which puts a picture at the
 * left and two texts beside it into the content view. The subviews start without content and stay
 * reachable as public members, so whoever supplies the row fills them in after construction.
 */
#include "characters/ZVCharacterHelpCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ZVCharacterHelpCell::ZVCharacterHelpCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  createHelpCell();
}

void ZVCharacterHelpCell::createHelpCell() {
  const double w = ui::Screen::main().size().width;
  titleimageView = std::make_shared<ui::ImageView>(ui::Rect::make(20, 10, 40, 40));
  contentView()->addSubview(titleimageView);
  titlename = std::make_shared<ui::Label>(ui::Rect::make(75, 10, 100, 15));
  titlename->setFont(ui::Font::systemFont(12));
  titlename->setTextColor(ui::Color::rgb255(78, 78, 78));
  contentView()->addSubview(titlename);
  // On a 320-point screen the width is 320 - 75 = 245; longer text ends in an ellipsis.
  titlecontent = std::make_shared<ui::Label>(ui::Rect::make(75, 38, w - 75, 12));
  titlecontent->setFont(ui::Font::systemFont(12));
  titlecontent->setTextColor(ui::Color::rgb255(178, 178, 178));
  titlecontent->setNumberOfLines(1);
  titlecontent->setLineBreakMode(ui::LineBreakMode::TruncateTail);
  contentView()->addSubview(titlecontent);
}
