/*
 * Builds the parts that player rows have in common and reports taps on the head to a delegate.
 * Derived rows run this constructor first and then move, hide or add views. The row does not know
 * its player: the delegate gets the cell and has to identify the record from it.
 */
#include "characters/views/RecordInfoCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

RecordInfoCell::RecordInfoCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // Two widths are in use: W is the screen's, w the cell's own at construction. Nothing here lays
  // the views out again if the cell is resized later.
  const double W = ui::Screen::main().bounds().width();
  const double w = frame().width();
  const double h = frame().height();

  headImage = std::make_shared<ui::ImageView>(ui::Rect::make(10, 5, 20, 20));
  headImage->setBackgroundColor(ui::Color::clear());
  headImage->setImage(ui::Image::named("nofond.png"));
  contentView()->addSubview(headImage);

  // A clear square as high as the cell, added after the picture so that it lies on top and takes
  // the tap; its area is larger than the 20-point picture.
  headBtn = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, h, h));
  headBtn->setBackgroundColor(ui::Color::clear());
  headBtn->addTarget([this](ui::Control& sender) { pushToSecond(static_cast<ui::Button&>(sender)); },
                     ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(headBtn);

  nameView = std::make_shared<ui::Label>(ui::Rect::make(40, 7, (w - 80) / 2 + 20, 17));
  nameView->setTextColor(ui::Color::black());
  nameView->setFont(ui::Font::boldSystemFont(16));
  nameView->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameView);

  // Begins exactly where the name ends. With w = 320 the name runs from 40 to 180 and this label
  // from 180 to 280.
  infoView = std::make_shared<ui::Label>(ui::Rect::make((w - 80) / 2 + 60, 9, (w - 80) / 2 - 20, 11));
  infoView->setTextAlignment(ui::TextAlignment::Right);
  infoView->setTextColor(ui::Color::gray());
  infoView->setFont(ui::Font::systemFont(12));
  contentView()->addSubview(infoView);

  // Starts hidden, because it overlaps the right end of the standings: with w = 320 it covers 250
  // to 290.
  isMeLable = std::make_shared<ui::Label>(ui::Rect::make(w - 70, 9, 40, 12));
  isMeLable->setTextAlignment(ui::TextAlignment::Center);
  isMeLable->setTextColor(ui::Color::gray());
  isMeLable->setFont(ui::Font::systemFont(12));
  isMeLable->setText("自己");
  isMeLable->setHidden(true);
  contentView()->addSubview(isMeLable);

  rightImage = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(W - 50, 0, 30, 30));
  rightImage->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(rightImage);

  lineView = std::make_shared<ui::View>(ui::Rect::make(0, 30, W - 20, 0.5));
  lineView->setBackgroundColor(ui::Color::white(232.0 / 255));
  contentView()->addSubview(lineView);
}

void RecordInfoCell::pushToSecond(ui::Button&) {
  if (delegate) delegate->headOnClick(*this);
}
