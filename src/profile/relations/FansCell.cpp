/*
 * Builds the fixed parts of a list row once, in the constructor, and swaps the game-icon strip
 * each time the row is filled. The labels and image views stay for the life of the cell, so
 * whoever reuses it must set each text and picture that may differ between records. The strip is
 * the one part rebuilt per record: it is found by its tag among the background's subviews,
 * removed, and a new one put in its place.
 */
#include "profile/relations/FansCell.h"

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

// With five ids the strip shows icons for the first three and ignores the rest.
constexpr size_t kFansRowIcons = 3;

std::shared_ptr<ui::Label> fansRowLabel(const ui::Rect& frame, const ui::Font& font) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

FansCell::FansCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  buildRow();
}

void FansCell::buildRow() {
  const double width = ui::Screen::main().bounds().width();
  backgroudImageV = std::make_shared<ui::ImageView>(
      ui::Rect::make(0, 0, frame().width(), frame().height()));
  backgroudImageV->setBackgroundColor(ui::Color::clear());
  addSubview(backgroudImageV);

  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 60, 60));
  headImageV->setBackgroundColor(ui::Color::whiteColor());
  headImageV->layer()->setCornerRadius(5);
  headImageV->layer()->setMasksToBounds(true);
  backgroudImageV->addSubview(headImageV);

  nameLabel = fansRowLabel(ui::Rect::make(95, 10, 120, 20), ui::Font::boldSystemFont(14));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  backgroudImageV->addSubview(nameLabel);

  distanceLabel = fansRowLabel(ui::Rect::make(180, 14, 130, 20), ui::Font::systemFont(12));
  distanceLabel->setTextColor(ui::Color::rgb255(189, 188, 188));
  distanceLabel->setTextAlignment(ui::TextAlignment::Right);
  distanceLabel->setText("未知");
  backgroudImageV->addSubview(distanceLabel);

  // Shares its frame with distanceLabel, so the two texts would be drawn over each other if both
  // were set; the list that fills the row blanks this one.
  timeLabel = fansRowLabel(ui::Rect::make(180, 14, 130, 20), ui::Font::systemFont(12));
  timeLabel->setTextColor(ui::Color::rgb255(189, 188, 188));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setText("30天前");
  backgroudImageV->addSubview(timeLabel);

  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(80, 13, 13, 13));
  sexImg->setBackgroundColor(ui::Color::clear());
  backgroudImageV->addSubview(sexImg);

  distLabel = fansRowLabel(ui::Rect::make(80, 50, width - 90, 20), ui::Font::systemFont(13));
  distLabel->setTextColor(ui::Color::rgb255(152, 148, 148));
  backgroudImageV->addSubview(distLabel);

  // The line ends at y 80 and hangs on the content view, not on backgroudImageV like the other
  // parts.
  lineLabel1 = std::make_shared<ui::Label>(ui::Rect::make(0, 79.5, width, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineLabel1);
}

void FansCell::setGameIconUIView(const base::Json& gameIds) {
  // Copied: removing changes the list walked.
  const auto subviews = backgroudImageV->subviews();
  // A reused cell still carries the strip of its previous record; left in place, its icons would
  // show along with the new ones.
  for (const auto& view : subviews)
    if (view->tag() == kGameStripTag) view->removeFromSuperview();
  // Anything but an array counts as zero ids. The strip is then empty but still tagged and added,
  // so the next call finds and removes it as usual.
  const size_t count = gameIds.is_array() ? gameIds.size() : 0;
  auto strip = getGameIconUIView(gameIds, 80, 30, 24.0 * count - 6, 18);
  strip->setTag(kGameStripTag);
  backgroudImageV->addSubview(strip);
}

std::shared_ptr<ui::View> FansCell::getGameIconUIView(const base::Json& gameIds, double x, double y,
                                                      double width, double height) const {
  auto strip = std::make_shared<ui::View>(ui::Rect::make(x, y, width, height));
  if (!gameIds.is_array()) return strip;
  // Stops at the cap or at the end of the ids, whichever comes first; the third icon starts at x
  // 38 and ends at 56.
  for (size_t i = 0; i < kFansRowIcons && i < gameIds.size(); ++i) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(19.0 * i, 0, 18, 18));
    icon->setBackgroundColor(ui::Color::clear());
    // An id that yields no text is looked up as an empty string, and an empty key leads to the
    // bundled picture instead of a download.
    const std::string key = GameCommon::putoutgameIconWithGameId(
        GameCommon::getNewStringWithId(gameIds[i]).value_or(""));
    if (key.empty()) {
      icon->setImage(ui::Image::named("clazz_0"));
    } else {
      UIImageViewNetImage::setImageWithURL(*icon, ImageService::getImageUrl4(key));
    }
    strip->addSubview(icon);
  }
  return strip;
}
