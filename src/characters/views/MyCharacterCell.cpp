/*
 * Lays out a character row once, at fixed positions, and leaves its filling to whoever holds the
 * public labels and pictures. A character, an empty-state text and a management entry share the
 * same area, and the hidden flags choose among them. The character's parts start visible; the
 * badge, the two other texts and the full-width separator start hidden.
 */
#include "characters/views/MyCharacterCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

// Without a color the label keeps its default text color, as the name and the empty-state text do.
std::shared_ptr<ui::Label> characterCellLabel(const ui::Rect& frame, double size, std::optional<ui::Color> color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::systemFont(size));
  if (color) label->setTextColor(*color);
  return label;
}

}  // namespace

MyCharacterCell::MyCharacterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // The right-hand column and the separators are measured from the screen, not from the cell, and
  // just once, at construction.
  const double width = ui::Screen::main().size().width;
  auto& content = *contentView();
  roleLabel = characterCellLabel(ui::Rect::make(10, 7, 45, 15), 14, ui::Color::rgb255(164, 164, 163));
  roleLabel->setText("角色");
  content.addSubview(roleLabel);
  heardImg = std::make_shared<ui::ImageView>(ui::Rect::make(67, 7, 36, 36));
  heardImg->setBackgroundColor(ui::Color::clear());
  // Half of the 36-point side, so the clipped picture becomes a circle; without the mask the
  // image's corners would still show.
  heardImg->layer()->setCornerRadius(18);
  heardImg->layer()->setMasksToBounds(true);
  content.addSubview(heardImg);
  // Added after the head so that it draws over its lower edge: the badge spans y 35 to 44, the
  // head ends at 43.
  authBg = std::make_shared<ui::ImageView>(ui::Rect::make(66, 35, 38, 9));
  authBg->setBackgroundColor(ui::Color::clear());
  authBg->setHidden(true);
  content.addSubview(authBg);
  nameLabel = characterCellLabel(ui::Rect::make(110, 5, 125, 20), 15, std::nullopt);
  content.addSubview(nameLabel);
  gameImg = std::make_shared<ui::ImageView>(ui::Rect::make(110, 28, 15, 15));
  gameImg->setBackgroundColor(ui::Color::clear());
  content.addSubview(gameImg);
  realmLabel = characterCellLabel(ui::Rect::make(130, 26, 130, 20), 12, ui::Color::rgb255(165, 165, 164));
  content.addSubview(realmLabel);
  pveLabel = characterCellLabel(ui::Rect::make(width - 70, 7, 70, 20), 15, ui::Color::rgb255(33, 159, 255));
  pveLabel->setTextAlignment(ui::TextAlignment::Center);
  content.addSubview(pveLabel);
  pveTitle = characterCellLabel(ui::Rect::make(width - 70, 26, 70, 20), 12, ui::Color::rgb255(167, 167, 167));
  pveTitle->setTextAlignment(ui::TextAlignment::Center);
  pveTitle->setText("战斗力");
  content.addSubview(pveTitle);
  // Occupies the place of the head and the name, so whoever shows it must hide those parts as
  // well.
  noCharacterLabel = characterCellLabel(ui::Rect::make(65, 19, 200, 15), 14, std::nullopt);
  noCharacterLabel->setText("暂无角色");
  noCharacterLabel->setHidden(true);
  content.addSubview(noCharacterLabel);
  editLabel = characterCellLabel(ui::Rect::make(65, 19, 150, 15), 14, ui::Color::rgb255(33, 159, 255));
  editLabel->setText("管理游戏角色");
  editLabel->setHidden(true);
  content.addSubview(editLabel);
  // 49.5 + 0.5 = 50: the separator closes a row 50 high.
  LongLineLabel = std::make_shared<ui::Label>(ui::Rect::make(0, 49.5, width, 0.5));
  LongLineLabel->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  LongLineLabel->setHidden(true);
  content.addSubview(LongLineLabel);
  shortLineLabe = std::make_shared<ui::Label>(ui::Rect::make(65, 49.5, width, 0.5));
  shortLineLabe->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  content.addSubview(shortLineLabe);
}
