/*
 * Builds the fixed views of a user row once and refills them for each entry, since table cells are
 * reused. setMessageInfoDict is the entry point: it sets the texts, colours and head picture, then
 * fits the badge to its text and places the game icons after it. The icon strip is the one part
 * rebuilt each time, and it is found again by its tag number. Badge and strip share one text
 * measurement, which keeps them from overlapping.
 */
#include "discover/search/PersonTableCell.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

constexpr size_t kPersonRowIcons = 3;

std::shared_ptr<ui::Label> personRowLabel(const ui::Rect& frame, const ui::Font& font) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

PersonTableCell::PersonTableCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  // The layout follows the screen width, not the cell's own, which need not be settled yet during
  // construction.
  const double width = ui::Screen::main().bounds().width();
  backgroudImageV = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, width, 70));
  backgroudImageV->setBackgroundColor(ui::Color::clear());
  backgroudImageV->setUserInteractionEnabled(true);
  addSubview(backgroudImageV);

  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 5, 60, 60));
  headImageV->setBackgroundColor(ui::Color::whiteColor());
  headImageV->layer()->setCornerRadius(5);
  // The corner radius cuts the picture only when clipping is on.
  headImageV->setClipsToBounds(true);
  backgroudImageV->addSubview(headImageV);

  nameLabel = personRowLabel(ui::Rect::make(80, 5, 90, 20), ui::Font::boldSystemFont(14));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  backgroudImageV->addSubview(nameLabel);

  timeLabel = personRowLabel(ui::Rect::make(width - 10 - 130, 5, 130, 20), ui::Font::systemFont(12));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setTextColor(ui::Color::rgb255(189, 188, 188));
  backgroudImageV->addSubview(timeLabel);

  // This frame is a starting value; refreshCell replaces it as soon as an entry is shown.
  ageLabel = std::make_shared<ui::Label>(ui::Rect::make(80, 25, 30, 20));
  ageLabel->setFont(ui::Font::boldSystemFont(10));
  ageLabel->setTextColor(ui::Color::whiteColor());
  ageLabel->setTextAlignment(ui::TextAlignment::Center);
  ageLabel->layer()->setCornerRadius(3);
  ageLabel->setClipsToBounds(true);
  backgroudImageV->addSubview(ageLabel);

  distLabel = personRowLabel(ui::Rect::make(80, 45, 240, 20), ui::Font::systemFont(13));
  distLabel->setTextColor(ui::Color::black());
  backgroudImageV->addSubview(distLabel);
}

std::shared_ptr<ui::Image> PersonTableCell::headPlaceholderImage(const std::string& gender) {
  return ui::Image::named(gender == "0" ? "people_man.png" : "people_woman.png");
}

void PersonTableCell::setMessageInfoDict(const base::Json& entry) {
  const std::string alias = GameCommon::fieldText(entry, "alias");
  // The alias wins over the nickname whenever it is not empty.
  nameLabel->setText(alias.empty() ? GameCommon::fieldText(entry, "nickname") : alias);

  const std::string gender = GameCommon::fieldText(entry, "gender");
  // Only the text "0" counts as a man; a missing or other value gets the female sign, colour and
  // placeholder, the same rule as in headPlaceholderImage.
  const bool man = gender == "0";
  ageLabel->setText(std::string(man ? "♂ " : "♀ ") + GameCommon::fieldText(entry, "age"));
  ageLabel->setBackgroundColor(man ? ui::Color::rgb255(33, 193, 250) : ui::Color::rgb255(238, 100, 196));

  UIImageViewNetImage::setImageWithURL(*headImageV, ImageService::getImageStr(GameCommon::fieldText(entry, "img"), kHeadWidth),
                                       headPlaceholderImage(gender));

  const std::string titleName = GameCommon::fieldText(entry, "titleName");
  if (GameCommon::isEmtity(titleName)) {
    distLabel->setText("暂无头衔");
    // Both branches set the colour, because a reused row still carries the one of its previous
    // entry.
    distLabel->setTextColor(ui::Color::gray());
  } else {
    distLabel->setText(titleName);
    const int64_t level = base::integerValue(GameCommon::fieldText(entry, "rarenum"));
    distLabel->setTextColor(GameCommon::getAchievementColorWithLevel(static_cast<uint64_t>(level)));
  }

  timeLabel->setText(GameCommon::getTimeAndDistWithTime(GameCommon::fieldText(entry, "updateUserLocationDate"),
                                                        GameCommon::fieldText(entry, "distance")));
  refreshCell();
  // Comes after the badge text is set, since the strip's position is measured from it. An entry
  // without readable game ids passes an empty list, which still clears the icons of the row's
  // former user.
  setGameIconUIView(GameCommon::getGameids(GameCommon::fieldText(entry, "gameids")).value_or(std::vector<std::string>{}));
}

double PersonTableCell::badgeTextWidth() const {
  // The font has to match the one given to ageLabel in the constructor, or the badge would be too
  // narrow or too wide for its text.
  return ui::TextLayout::measure(ageLabel->text(), ui::Font::boldSystemFont(10), ui::Size{100, 20}).width;
}

// The 5 extra points are shared by both sides of the centred text. For a text 20 wide the badge
// runs from 80 to 105, and the icon strip, at text width + 95, starts at 115.
void PersonTableCell::refreshCell() { ageLabel->setFrame(ui::Rect::make(80, 29, badgeTextWidth() + 5, 12)); }

void PersonTableCell::setGameIconUIView(const std::vector<std::string>& gameIds) {
  // Copied: removing changes the list walked.
  const auto subviews = backgroudImageV->subviews();
  for (const auto& view : subviews)
    if (view->tag() == kGameStripTag) view->removeFromSuperview();
  const double n = static_cast<double>(gameIds.size());
  // The width is 24 per game less 6, counting all ids, also those past the icon limit: 66 for
  // three games and 114 for five.
  auto strip = getGameIconUIView(gameIds, badgeTextWidth() + 95, 26, 18 * n + 6 * n - 6, 18);
  strip->setTag(kGameStripTag);
  backgroudImageV->addSubview(strip);
}

std::shared_ptr<ui::View> PersonTableCell::getGameIconUIView(const std::vector<std::string>& gameIds, double x, double y,
                                                             double width, double height) const {
  auto strip = std::make_shared<ui::View>(ui::Rect::make(x, y, width, height));
  // Icons past the third are dropped. They stand 23 apart and are 20 wide, so three of them lie at
  // 0, 23 and 46 and end at 66.
  for (size_t i = 0; i < kPersonRowIcons && i < gameIds.size(); ++i) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(23.0 * static_cast<double>(i), 0, 20, 20));
    icon->setBackgroundColor(ui::Color::clear());
    const std::string key = GameCommon::putoutgameIconWithGameId(gameIds[i]);
    // A game without an icon key gets the stock picture at once; otherwise the same picture serves
    // as the placeholder for the network image.
    if (key.empty()) {
      icon->setImage(ui::Image::named("clazz_0"));
    } else {
      UIImageViewNetImage::setImageWithURL(*icon, ImageService::getImageUrl4(key), ui::Image::named("clazz_0"));
    }
    strip->addSubview(icon);
  }
  return strip;
}

std::shared_ptr<ui::View> PersonTableCell::gameStrip() const {
  for (const auto& view : backgroudImageV->subviews())
    if (view->tag() == kGameStripTag) return view;
  // Null until setGameIconUIView has run for the first time.
  return nullptr;
}
