/*
 * Places four subviews in the constructor and fills them from a character's JSON in
 * setCharacterInfo. The frames come from the width given at construction, and this class does not
 * compute them again when the view is resized.
 */
#include "teams/ATeamCharacterInfoView.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

ATeamCharacterInfoView::ATeamCharacterInfoView(const ui::Rect& frame) : ui::View(frame) {
  const double W = frame.width();
  characterImage_ = std::make_shared<ui::ImageView>(ui::Image::named(kPlaceholderImage));
  characterImage_->setFrame(ui::Rect::make(10, 10, 40, 40));
  characterImage_->layer()->setCornerRadius(5);
  characterImage_->layer()->setMasksToBounds(true);
  addSubview(characterImage_);

  // Starts at 60 and keeps 10 free on the right: for W = 320 it is 250 wide and ends at 310.
  titleLable_ = std::make_shared<ui::Label>(ui::Rect::make(60, 12, W - 70, 18));
  titleLable_->setFont(ui::Font::boldSystemFont(15));
  titleLable_->setTextColor(ui::Color::black());
  addSubview(titleLable_);

  gameImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(60, 34, 15, 15));
  addSubview(gameImage_);

  characterNameLable_ = std::make_shared<ui::Label>(ui::Rect::make(80, 34, W - 90, 15));
  characterNameLable_->setFont(ui::Font::boldSystemFont(13));
  characterNameLable_->setTextColor(ui::Color::gray());
  addSubview(characterNameLable_);
}

void ATeamCharacterInfoView::setCharacterInfo(const base::Json& info) {
  // Returns before any subview is touched, so the character shown before stays.
  if (info.is_null()) return;
  const base::Json img = GameCommon::fieldText(info, "img");
  UIImageViewNetImage::setImageWithURL(*characterImage_, ImageService::getImageStr(img, 100),
                                       ui::Image::named(kPlaceholderImage));
  titleLable_->setText(GameCommon::fieldText(info, "name"));
  // The icon takes two steps, from game id to icon name and from that to a URL.
  const std::string icon = GameCommon::putoutgameIconWithGameId(GameCommon::fieldText(info, "gameid"));
  UIImageViewNetImage::setImageWithURL(*gameImage_, ImageService::getImageUrl2(icon));
  // Despite its name this label shows the realm; the character's name is in titleLable_.
  characterNameLable_->setText(GameCommon::fieldText(info, "simpleRealm"));
}
