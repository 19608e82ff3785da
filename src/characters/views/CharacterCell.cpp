/*
 * Lays out one fixed row at the screen's width: a portrait, two lines of text with a small icon,
 * and an arrow. The constructor places the views, and the table's owner fills them through the
 * public members.
 */
#include "characters/views/CharacterCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

CharacterCell::CharacterCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = ui::Screen::main().size().width;
  headerImageView = std::make_shared<ui::ImageView>(ui::Rect::make(20, 15, 40, 40));
  contentView()->addSubview(headerImageView);

  // The name and the realm line take the row's width up to the arrow.
  const double textRight = w - 20 - 4;
  // On a 320-point screen the text ends at 296, so this label is 229 wide and stops 4 points
  // before the arrow at 300.
  titleLabel = std::make_shared<ui::Label>(ui::Rect::make(67, 12, textRight - 67, 20));
  titleLabel->setTextColor(ui::Color::black());
  titleLabel->setFont(ui::Font::boldSystemFont(15));
  titleLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel);

  gameTitleImage = std::make_shared<ui::ImageView>(ui::Rect::make(67, 39, 17, 17));
  contentView()->addSubview(gameTitleImage);

  // Starts 4 points after the icon, which ends at 67 + 17 = 84.
  serverLabel = std::make_shared<ui::Label>(ui::Rect::make(88, 38, textRight - 88, 20));
  serverLabel->setTextColor(ui::Color::gray());
  serverLabel->setFont(ui::Font::boldSystemFont(13));
  serverLabel->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(serverLabel);

  jtImageView = std::make_shared<ui::ImageView>(ui::Rect::make(w - 20, 23, 18, 25));
  jtImageView->setImage(ui::Image::named("xh_jt"));
  contentView()->addSubview(jtImageView);
}

CharacterCell::~CharacterCell() {
  if (headerImageView) headerImageView->setImage(nullptr);
}
