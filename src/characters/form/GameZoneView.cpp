/*
 * Builds a titled block of game tiles, three to a row, all at fixed sizes in the constructor. The
 * block's height follows from the number of games, and a tapped tile reports to the delegate with
 * the game item it carries.
 */
#include "characters/form/GameZoneView.h"

#include "app/GameCommon.h"
#include "app/GameItemView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

// Integer division: 0 to 2 games give 30, 3 to 5 give 70. With four games the second row starts at
// 40 and its 30-point tiles end exactly at 70.
double GameZoneView::zoneHeight(size_t games) { return static_cast<double>(games / 3) * 40 + 30; }

GameZoneView::GameZoneView(const base::Json& games, const std::string& imageName,
                           const std::string& title, GameItemViewDelegate* delegate,
                           ui::Color bgColor)
    : ui::View(ui::Rect{}) {
  const double w = ui::Screen::main().size().width;
  const size_t n = games.is_array() ? games.size() : 0;
  const double h = zoneHeight(n);

  icon_ = std::make_shared<ui::ImageView>(ui::Rect::make(10, 20, 13, 13));
  icon_->setImage(ui::Image::named(imageName));
  addSubview(icon_);
  title_ = std::make_shared<ui::Label>(ui::Rect::make(28, 20, 100, 13));
  title_->setFont(ui::Font::systemFont(13));
  title_->setTextColor(ui::Color::rgb255(153, 153, 153));
  title_->setText(title);
  addSubview(title_);
  zone_ = std::make_shared<ui::View>(ui::Rect::make(10, 43, w - 20, h));
  addSubview(zone_);
  // 63 is the 43 points above the tiles plus 20 below them. The top of 20 is a starting place that
  // the owner may change.
  setFrame(ui::Rect::make(0, 20, w, h + 63));
  setBackgroundColor(bgColor);

  for (size_t i = 0; i < n; ++i) {
    const base::Json& game = games[i];
    // Tile 4 sits in column 1 of row 1, at x 100 and y 40.
    auto tile = std::make_shared<GameItemView>(ui::Rect::make(static_cast<double>(i % 3) * 100,
                                                              static_cast<double>(i / 3) * 40, 90, 30));
    tile->dict = game;
    tile->delegate = delegate;
    tile->name->setText(GameCommon::fieldText(game, "name"));
    const std::string img = GameCommon::fieldText(game, "img");
    if (img.empty())
      tile->icon->setImage(ui::Image::named("clazz_0"));
    else
      UIImageViewNetImage::setImageWithURL(*tile->icon, ImageService::getImageUrl3(base::Json(img), 80),
                                           ui::Image::named("clazz_0"));
    zone_->addSubview(tile);
    tiles_.push_back(tile);
  }
}
