/*
 * Builds a row whose constructor, through createCell, puts one blank view as wide as the screen
 * into the content view.
 */
#include "characters/charts/ZVColumnCell.h"

#include "ui/Screen.h"

ZVColumnCell::ZVColumnCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  createCell();
}

void ZVColumnCell::createCell() {
  BackView = std::make_shared<ui::View>(ui::Rect::make(0, 0, ui::Screen::main().bounds().width(), kBackHeight));
  contentView()->addSubview(BackView);
}
