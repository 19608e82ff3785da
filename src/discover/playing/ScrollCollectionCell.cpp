/*
 * Lays out one item of the strip with fixed frames: the constructor calls setup(), which builds
 * the four subviews, and the owner fills them for each record.
 */
#include "discover/playing/ScrollCollectionCell.h"

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"

ScrollCollectionCell::ScrollCollectionCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) { setup(); }

void ScrollCollectionCell::setup() {
  setBackgroundColor(ui::Color::whiteColor());
  headImg = std::make_shared<ui::ImageView>(ui::Rect::make(10, 20, 40, 40));
  headImg->layer()->setCornerRadius(5);
  headImg->setClipsToBounds(true);
  contentView()->addSubview(headImg);
  playLB = std::make_shared<ui::Label>(ui::Rect::make(58, 20, 88, 18));
  playLB->setFont(ui::Font::systemFont(13));
  playLB->setTextColor(ui::Color::rgb255(150, 150, 150));
  contentView()->addSubview(playLB);
  // The name ends at 58 + 68 = 126, two points before the icon at 128; a wider label would run
  // under it.
  gameNameLB = std::make_shared<ui::Label>(ui::Rect::make(58, 42, 68, 18));
  gameNameLB->setFont(ui::Font::systemFont(15));
  contentView()->addSubview(gameNameLB);
  gameImg = std::make_shared<ui::ImageView>(ui::Rect::make(128, 44, 14, 14));
  gameImg->layer()->setCornerRadius(5);
  gameImg->setClipsToBounds(true);
  contentView()->addSubview(gameImg);
}
