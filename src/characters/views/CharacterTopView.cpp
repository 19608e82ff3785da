/*
 * Builds a small badge once from its frame and refills it for each character record. The
 * constructor sets the positions and a default icon; setCharacterInfo then changes only the icon
 * and the two texts, so it can be called again whenever the character changes.
 */
#include "characters/views/CharacterTopView.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

// Positions hang on the vertically centred icon and are computed only here. With a height of 44
// the icon spans 11 to 33, the name 9.5 to 24 and the mark 24.5 to 31.5, so the two text lines
// flank the icon's middle.
CharacterTopView::CharacterTopView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.size.width;
  const double h = frame.size.height;
  auto bar = std::make_shared<ui::View>(ui::Rect::make(0, (h - 20) / 2, 2.5, 20));
  bar->setBackgroundColor(ui::Color::whiteColor());
  addSubview(bar);

  gameImageView = std::make_shared<ui::ImageView>(ui::Rect::make(7.5, (h - 22) / 2, 22, 22));
  gameImageView->setBackgroundColor(ui::Color::clear());
  gameImageView->setImage(ui::Image::named("clazz_icon.png"));
  addSubview(gameImageView);
  const double iconTop = gameImageView->frame().minY();
  const double iconBottom = gameImageView->frame().maxY();

  characterNameLable = std::make_shared<ui::Label>(ui::Rect::make(32.5, iconTop - 1.5, w - 32.5, 14.5));
  characterNameLable->setTextAlignment(ui::TextAlignment::Left);
  characterNameLable->setTextColor(ui::Color::whiteColor());
  characterNameLable->setFont(ui::Font::boldSystemFont(12));
  characterNameLable->setBackgroundColor(ui::Color::clear());
  addSubview(characterNameLable);

  imageV = std::make_shared<ui::ImageView>(ui::Rect::make(32.5, iconBottom - 8.5, 7, 7));
  imageV->setBackgroundColor(ui::Color::clear());
  imageV->setImage(ui::Image::named("pow_icon"));
  addSubview(imageV);

  // The realm begins just after the mark.
  characterPowLable = std::make_shared<ui::Label>(ui::Rect::make(42, imageV->frame().minY() + 0.5, w - 42, 7));
  characterPowLable->setTextAlignment(ui::TextAlignment::Left);
  characterPowLable->setTextColor(ui::Color::rgb255(243, 243, 243));
  characterPowLable->setFont(ui::Font::systemFont(9));
  characterPowLable->setBackgroundColor(ui::Color::clear());
  addSubview(characterPowLable);
}

void CharacterTopView::setCharacterInfo(const base::Json& character) {
  characterInfo_ = character;
  const std::string gameId = GameCommon::fieldText(character, "gameid");
  const std::string icon = gameId.empty() ? std::string() : GameCommon::putoutgameIconWithGameId(gameId);
  // Drops the previous character's icon before the new one is requested, so it does not stay on
  // the badge.
  gameImageView->setImage(nullptr);
  // A record without a game id, or a game without an icon, passes no address, leaving the default
  // icon as the placeholder.
  UIImageViewNetImage::setImageWithURL(*gameImageView,
                                       icon.empty() ? std::nullopt : ImageService::getImageUrl3(base::Json(icon), 60),
                                       ui::Image::named("clazz_icon.png"));
  characterNameLable->setText(GameCommon::fieldText(character, "name"));
  characterPowLable->setText(GameCommon::fieldText(character, "simpleRealm"));
}
