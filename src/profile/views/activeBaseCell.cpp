/*
 * Builds a user row with fixed positions and manages its strip of game icons. The strip can be
 * filled from game ids, which are first turned into icon keys, or from keys directly; both ways
 * end in showIconKeys(), which rewrites the slots. The keys returned for a set of ids can be
 * passed back in later, so a reused row is refilled without repeating the lookup.
 */
#include "profile/views/activeBaseCell.h"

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

namespace {

// Sets how many slots are built and also how many ids or keys are read; a larger value needs a
// wider strip, since three slots already fill its 69 points.
constexpr size_t kActiveRowIconSlots = 3;

std::shared_ptr<ui::Label> activeRowLabel(const ui::Rect& frame, const ui::Font& font) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

activeBaseCell::activeBaseCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  buildRow();
}

void activeBaseCell::buildRow() {
  // The right-hand parts are measured from the screen, not from the cell's own frame: on a width
  // of 320 the time label runs from x 180 to 310, leaving a margin of 10.
  const double width = ui::Screen::main().bounds().width();
  backgroudImageV = std::make_shared<ui::ImageView>(
      ui::Rect::make(0, 0, frame().width(), frame().height()));
  backgroudImageV->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(backgroudImageV);

  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 57, 57));
  headImageV->setBackgroundColor(ui::Color::whiteColor());
  headImageV->layer()->setCornerRadius(5);
  headImageV->layer()->setMasksToBounds(true);
  backgroudImageV->addSubview(headImageV);

  nameLabel = activeRowLabel(ui::Rect::make(110, 9, 90, 20), ui::Font::boldSystemFont(14));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  backgroudImageV->addSubview(nameLabel);

  timeLabel = activeRowLabel(ui::Rect::make(width - 140, 9, 130, 20), ui::Font::systemFont(12));
  timeLabel->setTextColor(ui::Color::rgb255(189, 188, 188));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  backgroudImageV->addSubview(timeLabel);

  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(3, 2.5, 9, 9));
  backgroudImageV->addSubview(sexImg);

  distLabel = activeRowLabel(ui::Rect::make(77, 51, width - 87, 20), ui::Font::systemFont(13));
  distLabel->setTextColor(ui::Color::rgb255(152, 148, 148));
  backgroudImageV->addSubview(distLabel);

  auto line = std::make_shared<ui::Label>(ui::Rect::make(0, 80, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  backgroudImageV->addSubview(line);

  gamesIconView = getGameIconUIViews();
  backgroudImageV->addSubview(gamesIconView);
}

std::shared_ptr<ui::View> activeBaseCell::getGameIconUIViews() const {
  auto strip = std::make_shared<ui::View>(ui::Rect::make(77, 32.5, 69, 18));
  strip->setBackgroundColor(ui::Color::clear());
  for (size_t i = 0; i < kActiveRowIconSlots; ++i) {
    // A step of 23 leaves 5 points between the 18-point icons. The order of adding matters,
    // because showIconKeys() matches keys to slots by subview index.
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(23.0 * i, 0, 18, 18));
    icon->setBackgroundColor(ui::Color::clear());
    strip->addSubview(icon);
  }
  return strip;
}

std::vector<std::string> activeBaseCell::setGameIconUIView(const base::Json& gameIds) {
  std::vector<std::string> keys;
  // Only hides the strip: the old icons stay in their slots until the next showIconKeys() replaces
  // them. The empty answer, passed to setGameIconUIViewWithImage(), hides the strip again.
  if (!gameIds.is_array() || gameIds.empty()) {
    gamesIconView->setHidden(true);
    return keys;
  }
  for (size_t i = 0; i < kActiveRowIconSlots && i < gameIds.size(); ++i) {
    // An id without a usable string is looked up as "" instead of being skipped, so that the keys
    // keep the positions of their ids.
    keys.push_back(GameCommon::putoutgameIconWithGameId(
        GameCommon::getNewStringWithId(gameIds[i]).value_or("")));
  }
  showIconKeys(keys);
  return keys;
}

void activeBaseCell::setGameIconUIViewWithImage(const base::Json& iconKeys) {
  if (!iconKeys.is_array() || iconKeys.empty()) {
    gamesIconView->setHidden(true);
    return;
  }
  std::vector<std::string> keys;
  for (size_t i = 0; i < kActiveRowIconSlots && i < iconKeys.size(); ++i)
    keys.push_back(GameCommon::getNewStringWithId(iconKeys[i]).value_or(""));
  showIconKeys(keys);
}

// Goes over every slot, not just the keys, so that a reused row keeps no icon of its previous
// user. With the keys {"a", ""} slot 0 loads "a", slot 1 shows "clazz_0" and slot 2 is emptied.
void activeBaseCell::showIconKeys(const std::vector<std::string>& keys) {
  gamesIconView->setHidden(false);
  const auto& slots = gamesIconView->subviews();
  for (size_t i = 0; i < slots.size(); ++i) {
    auto* icon = dynamic_cast<ui::ImageView*>(slots[i].get());
    if (!icon) continue;
    if (i >= keys.size()) {
      // A download started for the row's earlier content could otherwise finish later and put its
      // icon into the emptied slot.
      UIImageViewNetImage::cancelCurrentImageLoad(*icon);
      icon->setImage(nullptr);
    } else if (keys[i].empty()) {
      UIImageViewNetImage::cancelCurrentImageLoad(*icon);
      icon->setImage(ui::Image::named("clazz_0"));
    } else {
      UIImageViewNetImage::setImageWithURL(*icon, ImageService::getImageUrl3(keys[i], 36),
                                           ui::Image::named("clazz_0"));
    }
  }
}
