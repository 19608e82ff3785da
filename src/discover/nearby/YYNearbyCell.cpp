/*
 * Builds the fixed layout of a nearby-list row once, in the constructor, and afterwards only swaps
 * pictures in its game icon strip. The strip has two ways in: setGameIconUIView takes game ids,
 * looks up their picture keys and returns them, and setGameIconUIViewWithImage takes such keys
 * back, so a caller can keep them and skip the lookup. Both draw through drawSlot. The other views
 * are public and are filled by the code that shows the row.
 */
#include "discover/nearby/YYNearbyCell.h"

#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

YYNearbyCell::YYNearbyCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double width = ui::Screen::main().size().width;
  backgroudImageV = std::make_shared<ui::View>(ui::Rect::make(0, 0, width, 80.5));
  backgroudImageV->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(backgroudImageV);
  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 60, 60));
  headImageV->setBackgroundColor(ui::Color::whiteColor());
  headImageV->layer()->setCornerRadius(5);
  headImageV->setClipsToBounds(true);
  backgroudImageV->addSubview(headImageV);
  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(80, 12, 14, 14));
  backgroudImageV->addSubview(sexImg);
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(104, 9, 125, 20));
  nameLabel->setFont(ui::Font::systemFont(15));
  nameLabel->setTextColor(ui::Color::rgb255(78, 78, 78));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  backgroudImageV->addSubview(nameLabel);
  gamesIconView = std::make_shared<ui::View>(ui::Rect::make(80, 34, 57, 14));
  gamesIconView->setBackgroundColor(ui::Color::clear());
  // The slots are 14 wide and stand 19 apart, at x 0, 19 and 38, so the last ends at 52 inside the
  // strip's 57.
  for (int i = 0; i < kIconSlots; ++i) {
    iconSlots_[i] = std::make_shared<ui::ImageView>(ui::Rect::make(19.0 * i, 0, 14, 14));
    gamesIconView->addSubview(iconSlots_[i]);
  }
  backgroudImageV->addSubview(gamesIconView);
  distLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 51, width - 90, 20));
  distLabel->setFont(ui::Font::systemFont(12));
  distLabel->setTextColor(ui::Color::rgb255(178, 178, 178));
  backgroudImageV->addSubview(distLabel);
  distanceImage = std::make_shared<ui::ImageView>(ui::Rect::make(width - 80, 10, 60, 60));
  distanceImage->setHighlighted(false);
  backgroudImageV->addSubview(distanceImage);
  separator = std::make_shared<ui::View>(ui::Rect::make(0, 80, width, 0.5));
  separator->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  backgroudImageV->addSubview(separator);
}

// index must lie in 0 to 2. An empty key gets the bundled clazz_0 picture instead of a network
// load.
void YYNearbyCell::drawSlot(int index, const std::string& key) {
  if (key.empty()) {
    iconSlots_[index]->setImage(ui::Image::named("clazz_0"));
    return;
  }
  UIImageViewNetImage::setImageWithURL(*iconSlots_[index], ImageService::getImageUrl3(key, 28));
}

std::vector<std::string> YYNearbyCell::setGameIconUIView(const std::optional<std::vector<std::string>>& gameIds) {
  std::vector<std::string> keys;
  if (!gameIds || gameIds->empty()) {
    gamesIconView->setHidden(true);
    return keys;
  }
  gamesIconView->setHidden(false);
  for (int i = 0; i < kIconSlots; ++i) {
    if (static_cast<size_t>(i) < gameIds->size()) {
      const std::string key = GameCommon::putoutgameIconWithGameId((*gameIds)[i]);
      // Kept even when empty, so that key i still belongs to slot i when the keys are drawn again.
      keys.push_back(key);
      drawSlot(i, key);
    } else {
      // A reused cell may still hold another row's icon here. With two ids, slots 0 and 1 are
      // drawn, slot 2 is cleared and two keys are returned.
      iconSlots_[i]->setImage(nullptr);
    }
  }
  return keys;
}

void YYNearbyCell::setGameIconUIViewWithImage(const base::Json& keys) {
  if (!keys.is_array() || keys.empty()) {
    gamesIconView->setHidden(true);
    return;
  }
  gamesIconView->setHidden(false);
  for (int i = 0; i < kIconSlots; ++i) {
    if (static_cast<size_t>(i) < keys.size()) {
      // An entry that is not a string counts as an empty key, since get<std::string> would throw
      // on it.
      drawSlot(i, keys[i].is_string() ? keys[i].get<std::string>() : std::string());
    } else {
      iconSlots_[i]->setImage(nullptr);
    }
  }
}
