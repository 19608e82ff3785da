/*
 * Lays out the fixed parts of a character row once, in the constructor, and passes a tap on its
 * button to the delegate. The controller fills in texts and pictures later, each time the row is
 * shown, so nothing here depends on a record.
 */
#include "characters/CharacterListCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

CharacterListCell::CharacterListCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().size().width;
  heardImg = std::make_shared<ui::ImageView>(ui::Rect::make(10, 12.5, 35, 35));
  heardImg->setBackgroundColor(ui::Color::clear());
  // Half the side of 35 makes the square a circle; masksToBounds is what clips the picture to it.
  heardImg->layer()->setCornerRadius(35 / 2.0);
  heardImg->layer()->setMasksToBounds(true);
  contentView()->addSubview(heardImg);

  // Added after the head picture so that it is drawn over its lower edge (y 39 to 48 against 12.5
  // to 47.5).
  authBg = std::make_shared<ui::ImageView>(ui::Rect::make(7, 39, 38, 9));
  authBg->setBackgroundColor(ui::Color::clear());
  authBg->setHidden(true);
  contentView()->addSubview(authBg);

  // The name and the realm line take the row's width up to the certify button.
  const double textRight = w - 66 - 4;
  // On a 320 wide screen textRight is 250, so the name is 195 wide and stops 4 points before the
  // button at 254.
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(55, 5, textRight - 55, 20));
  nameLabel->setBackgroundColor(ui::Color::clear());
  nameLabel->setFont(ui::Font::boldSystemFont(15));
  nameLabel->setTextColor(ui::Color::rgb255(51, 51, 51));
  contentView()->addSubview(nameLabel);

  gameImg = std::make_shared<ui::ImageView>(ui::Rect::make(55, 31, 18, 18));
  gameImg->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(gameImg);

  realmLabel = std::make_shared<ui::Label>(ui::Rect::make(75, 30, textRight - 75, 20));
  realmLabel->setBackgroundColor(ui::Color::clear());
  realmLabel->setFont(ui::Font::boldSystemFont(14));
  realmLabel->setTextColor(ui::Color::rgb255(102, 102, 102));
  contentView()->addSubview(realmLabel);

  authBtn = std::make_shared<ui::Button>(ui::Rect::make(w - 66, 15, 49, 29));
  authBtn->setImage(ui::Image::named("renzheng01"), ui::ControlState::Normal);
  authBtn->setImage(ui::Image::named("renzheng02"), ui::ControlState::Highlighted);
  // The handler holds a plain pointer to the cell, so the button must not be kept longer than the
  // cell.
  authBtn->addTarget([this](ui::Control&) { authBtnClick(); }, ui::ControlEvents::TouchUpInside);
  // Hidden until the controller has decided from the record whether the row offers an action.
  authBtn->setHidden(true);
  contentView()->addSubview(authBtn);

  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 60, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

void CharacterListCell::authBtnClick() {
  // Without a delegate the tap does nothing.
  if (myDelegate) myDelegate->authButtonClick(*this);
}
