/*
 * Builds a recommendation row once, in the constructor, with fixed frames and no name, line or
 * picture set, so whoever supplies the row has to fill the public views. A tap on the tick runs
 * through chooseGz to the delegate, which receives the cell itself.
 */
#include "discover/friends/NewRecommendCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

NewRecommendCell::NewRecommendCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  chooseImg = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect::make(0, 0, 60, 60));
  // The insets leave 60 - 20 - 20 = 20 points each way for the tick, while the full 60 by 60
  // square takes the touch.
  chooseImg->setImageEdgeInsets(ui::EdgeInsets{20, 20, 20, 20});
  chooseImg->addTarget([this](ui::Control&) { chooseGz(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(chooseImg);

  headImg = std::make_shared<ui::ImageView>(ui::Rect::make(60, 10, 40, 40));
  headImg->layer()->setCornerRadius(5);
  headImg->setClipsToBounds(true);
  contentView()->addSubview(headImg);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(110, 10, 200, 20));
  nameLabel->setFont(ui::Font::systemFont(15));
  nameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel);

  disLb = std::make_shared<ui::Label>(ui::Rect::make(110, 30, 200, 30));
  disLb->setFont(ui::Font::systemFont(12));
  disLb->setTextColor(ui::Color::gray());
  disLb->setNumberOfLines(2);
  disLb->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(disLb);
}

void NewRecommendCell::chooseGz() {
  if (myDelegate) myDelegate->chooseWithCell(*this);
}
