/*
 * Lays out a row of pictures with captions at fixed coordinates inside one container view,
 * headimgView. The constructor builds the container and the left caption once. buildIMageBtn can
 * then run again on a reused cell, since it empties the container before filling it.
 */
#include "groups/GroupMembersArePlayingCell.h"

#include "app/GameCommon.h"
#include "app/MImageCache.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

GroupMembersArePlayingCell::GroupMembersArePlayingCell(ui::TableViewCellStyle style,
                                                       const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
  buildSubView();
}

void GroupMembersArePlayingCell::buildSubView() {
  dynamicLB = std::make_shared<ui::Label>(ui::Rect::make(10, 10, 50, 20));
  dynamicLB->setFont(ui::Font::systemFont(14));
  dynamicLB->setTextColor(ui::Color::rgb255(164, 164, 163));
  dynamicLB->setBackgroundColor(ui::Color::clear());
  dynamicLB->setText("公众号");
  addSubview(dynamicLB);

  headimgView = std::make_shared<ui::ImageView>(ui::Screen::main().bounds());
  headimgView->setUserInteractionEnabled(true);
  contentView()->addSubview(headimgView);
}

void GroupMembersArePlayingCell::buildIMageBtn(const base::Json& entries) {
  // Walks a copy of the subviews, because removeFromSuperview changes the list while the loop
  // runs.
  for (const auto& subview : std::vector(headimgView->subviews())) subview->removeFromSuperview();
  // The old pictures are gone by now, so entries that are not an array leave the row empty.
  if (!entries.is_array()) return;
  double index = 0;
  for (const base::Json& entry : entries) {
    // A 40 point picture and a 5 point gap per entry: the first starts at 80, the second at 125,
    // the third at 170. There is no wrapping to a second line.
    const double x = 80 + 45 * index;
    auto picture = std::make_shared<ui::ImageView>(ui::Rect::make(x, 13, 40, 40));
    picture->layer()->setCornerRadius(5);
    picture->setClipsToBounds(true);
    picture->setUserInteractionEnabled(true);
    picture->setTag(100 + static_cast<int64_t>(index));
    UIImageViewNetImage::setImageWithURL(
        *picture, ImageService::getImageStr(base::Json(GameCommon::fieldText(entry, "img")), 80),
        MImageCache::sharedImageCache().imageFromKey("channelPlaceholder"));
    headimgView->addSubview(picture);

    // Starts at 53, where the picture ends (13 + 40), and shares its x and width.
    auto name = std::make_shared<ui::Label>(ui::Rect::make(x, 53, 40, 20));
    name->setText(GameCommon::fieldText(entry, "name"));
    name->setFont(ui::Font::systemFont(8));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setTextColor(ui::Color::rgb255(164, 164, 163));
    name->setBackgroundColor(ui::Color::clear());
    headimgView->addSubview(name);
    ++index;
  }
}
