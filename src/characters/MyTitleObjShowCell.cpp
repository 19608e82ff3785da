/*
 * Lays out a title row and forwards its two taps, on the row and on the eye, to the delegate,
 * passing itself so that the owner can read its index path and shown state. The cell never changes
 * its own state on a tap; the owner sets the eye when it fills the row again.
 */
#include "characters/MyTitleObjShowCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

MyTitleObjShowCell::MyTitleObjShowCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  setupNewFunction();
}

void MyTitleObjShowCell::setupNewFunction() {
  const double w = ui::Screen::main().size().width;
  // Written as centre minus half the size: the 45-point badge is centred on (30, 30), so it spans
  // 7.5 to 52.5.
  heardImg = std::make_shared<ui::ImageView>(ui::Rect::make(30 - 22.5, 30 - 22.5, 45, 45));
  heardImg->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(heardImg);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(60, 12, 170, 15));
  nameLabel->setFont(ui::Font::boldSystemFont(15));
  nameLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(nameLabel);

  gameImg = std::make_shared<ui::ImageView>(ui::Rect::make(60, 33, 15, 15));
  gameImg->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(gameImg);

  characterLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 34.5, w - 150, 12));
  characterLabel->setFont(ui::Font::boldSystemFont(12));
  characterLabel->setTextColor(ui::Color::rgb255(99, 99, 99));
  characterLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(characterLabel);

  // Covers the whole 60-point row, so taps arrive here. It must be added before the eye: the later
  // sibling lies on top and keeps its own 65 by 44 area.
  rowButton_ = std::make_shared<ui::Button>(ui::Rect::make(0, 0, w, 60));
  rowButton_->setBackgroundColor(ui::Color::clear());
  rowButton_->addTarget([this](ui::Control&) { cellSelectClick(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(rowButton_);

  eyeBtn = std::make_shared<ui::Button>(ui::Rect::make(w - 65, 8, 65, 44));
  eyeBtn->setImage(ui::Image::named("yan_06"), ui::ControlState::Normal);
  // The selected picture stands for the title being shown; selection is set from outside, not
  // toggled by the tap.
  eyeBtn->setImage(ui::Image::named("yan_03"), ui::ControlState::Selected);
  eyeBtn->addTarget([this](ui::Control&) { clickEyeBtn(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(eyeBtn);

  // Sits below the 60-point content and makes up the last half point of kRowHeight, 60.5.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 60, w, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(line);
}

void MyTitleObjShowCell::cellSelectClick() {
  if (myCellDelegate) myCellDelegate->showCellSelectClick(*this);
}

void MyTitleObjShowCell::clickEyeBtn() {
  if (myCellDelegate) myCellDelegate->eyeBtnCick(*this);
}
