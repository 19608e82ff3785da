/*
 * Lays out a fixed header of a square icon with two text lines beside it, then fills it from one
 * character's JSON. The constructor computes all frames once from the given size, and
 * setCharacterInfo only swaps text and image in the views it made.
 */
#include "characters/CharacterTopView.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

CharacterTopView::CharacterTopView(const ui::Rect& frame) : ui::View(frame) {
  const double h = frame.size.height;
  // The icon shrinks with frames under 24 high. At height 44 it is 24 wide at y 10, the texts
  // start at x 30, and the name ends at y 22 where the realm begins.
  const double icon = std::min(24.0, h);
  gameIcon_ = std::make_shared<ui::ImageView>(ui::Rect::make(0, (h - icon) / 2, icon, icon));
  gameIcon_->setBackgroundColor(ui::Color::clear());
  addSubview(gameIcon_);
  const double textX = icon + 6;
  const double textW = std::max(0.0, frame.size.width - textX);
  nameLabel_ = std::make_shared<ui::Label>(ui::Rect::make(textX, h / 2 - 18, textW, 18));
  nameLabel_->setFont(ui::Font::boldSystemFont(14));
  nameLabel_->setTextColor(ui::Color::whiteColor());
  nameLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(nameLabel_);
  realmLabel_ = std::make_shared<ui::Label>(ui::Rect::make(textX, h / 2, textW, 16));
  realmLabel_->setFont(ui::Font::systemFont(11));
  realmLabel_->setTextColor(ui::Color::white(1, 0.8));
  realmLabel_->setBackgroundColor(ui::Color::clear());
  addSubview(realmLabel_);
}

void CharacterTopView::setCharacterInfo(const base::Json& character) {
  characterInfo_ = character;
  nameLabel_->setText(GameCommon::fieldText(character, "name"));
  realmLabel_->setText(GameCommon::fieldText(character, "realm"));
  const std::string gameId = GameCommon::fieldText(character, "gameid");
  const std::string iconName = gameId.empty() ? std::string() : GameCommon::putoutgameIconWithGameId(gameId);
  // A null image clears the icon of the character shown before.
  gameIcon_->setImage(iconName.empty() ? nullptr : ui::Image::named(iconName));
}
