/*
 * Builds the fixed layout of a 50-point character row once, at construction, and leaves the name,
 * realm, power and pictures to be filled in through its members. Two states share the row: the
 * character's views, and a "暂无角色" label that starts hidden. Positions are absolute and the
 * right-hand parts are measured from the screen's width, not the cell's.
 */
#include "characters/MyCharacterCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

std::shared_ptr<ui::Label> characterCellLabel(const ui::Rect& frame, double size, ui::Color color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(color);
  return label;
}

}  // namespace

MyCharacterCell::MyCharacterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double width = ui::Screen::main().bounds().width();
  const ui::Color grey = ui::Color::rgb255(164, 164, 163);
  const ui::Color dark = ui::Color::rgb255(79, 78, 78);
  roleLabel = characterCellLabel(ui::Rect::make(10, 17, 50, 15), 14, grey);
  roleLabel->setText("角色");
  addSubview(roleLabel);
  heardImg = std::make_shared<ui::ImageView>(ui::Rect::make(67, 7, 36, 36));
  // The corner radius rounds the picture itself only because clipping is switched on with it.
  heardImg->layer()->setCornerRadius(3);
  heardImg->setClipsToBounds(true);
  addSubview(heardImg);
  // Added after the portrait, so it is drawn over its lower edge: it starts at y 35 while the
  // portrait ends at 43. It stays hidden until someone shows it.
  authBg = std::make_shared<ui::ImageView>(ui::Rect::make(66, 35, 38, 9));
  authBg->setHidden(true);
  addSubview(authBg);
  nameLabel = characterCellLabel(ui::Rect::make(110, 8, 120, 18), 14, dark);
  addSubview(nameLabel);
  gameImg = std::make_shared<ui::ImageView>(ui::Rect::make(110, 28, 15, 15));
  addSubview(gameImg);
  realmLabel = characterCellLabel(ui::Rect::make(130, 28, 110, 15), 12, grey);
  addSubview(realmLabel);
  // The right column keeps a 10-point margin: on a 320-point screen it runs from 240 to 310.
  pveLabel = characterCellLabel(ui::Rect::make(width - 80, 8, 70, 18), 14, dark);
  pveLabel->setTextAlignment(ui::TextAlignment::Right);
  addSubview(pveLabel);
  pveTitle = characterCellLabel(ui::Rect::make(width - 80, 28, 70, 15), 12, grey);
  pveTitle->setTextAlignment(ui::TextAlignment::Right);
  pveTitle->setText("战斗力");
  addSubview(pveTitle);
  noCharacterLabel = characterCellLabel(ui::Rect::make(65, 15, 200, 20), 14, grey);
  noCharacterLabel->setText("暂无角色");
  noCharacterLabel->setHidden(true);
  addSubview(noCharacterLabel);
  // Both separators end at 50 (49.5 + 0.5). The full-width one starts hidden, and the inset one,
  // from x 65, is the default.
  LongLineLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 49.5, width, 0.5));
  LongLineLabel->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  LongLineLabel->setHidden(true);
  addSubview(LongLineLabel);
  shortLineLabe = std::make_shared<ui::Label>(ui::Rect::make(65, 49.5, width - 65, 0.5));
  shortLineLabe->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(shortLineLabe);
}
