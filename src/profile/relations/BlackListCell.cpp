/*
 * Builds the fixed layout of one list row; the texts and the picture are set by the table's data
 * source each time the cell is used. Widths come from the screen, not from the cell's own frame.
 */
#include "profile/relations/BlackListCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

BlackListCell::BlackListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  bgView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, frame().width(), frame().height()));
  addSubview(bgView);

  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 6, 45, 45));
  headImageV->setBackgroundColor(ui::Color::whiteColor());
  headImageV->layer()->setCornerRadius(5);
  headImageV->layer()->setMasksToBounds(true);
  bgView->addSubview(headImageV);

  // Text starts at 80, clear of the picture that ends at 55, and the width of the screen less 90
  // leaves 10 points free on the right.
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 5, width - 90, 20));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  nameLabel->setFont(ui::Font::boldSystemFont(14));
  nameLabel->setBackgroundColor(ui::Color::clear());
  addSubview(nameLabel);

  distLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 35, width - 90, 20));
  distLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  distLabel->setFont(ui::Font::systemFont(13));
  distLabel->setBackgroundColor(ui::Color::clear());
  bgView->addSubview(distLabel);

  // A label without text serves as the separator. It covers 59.5 to 60, the bottom edge of a 60
  // point row, so it has to move if the list's row height changes.
  auto line = std::make_shared<ui::Label>(ui::Rect::make(0, 59.5, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}
