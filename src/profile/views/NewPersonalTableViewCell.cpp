/*
 * Shows a user as a row with head picture, gender icon, name and title, plus a strip of up to
 * three game icons at the right. The person and the games are filled by separate calls:
 * setMessageInfoDict leaves the strip alone, so a reused cell keeps its earlier icons until one of
 * the two icon setters runs. Those setters differ only in their input, game ids or finished icon
 * keys, and both end in showIconKeys, which updates every slot.
 */
#include "profile/views/NewPersonalTableViewCell.h"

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

namespace {

// Tied to the strip's width: three slots at a 23 point step make its 69 points.
constexpr size_t kPersonalRowIconSlots = 3;

std::shared_ptr<ui::Label> personalRowLabel(const ui::Rect& frame, const ui::Font& font) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

NewPersonalTableViewCell::NewPersonalTableViewCell(ui::TableViewCellStyle style,
                                                   std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  buildRow();
}

void NewPersonalTableViewCell::buildRow() {
  const double width = ui::Screen::main().bounds().width();
  // Takes its size from the cell's frame at construction; the parts inside are placed relative to
  // it, one point below the cell's top.
  bgView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 1, frame().width(), frame().height()));

  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 9, 36, 36));
  headImageV->setBackgroundColor(ui::Color::whiteColor());
  headImageV->layer()->setCornerRadius(5);
  headImageV->layer()->setMasksToBounds(true);
  bgView->addSubview(headImageV);

  nameLabel = personalRowLabel(ui::Rect::make(50, 17, 90, 20), ui::Font::boldSystemFont(15));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  bgView->addSubview(nameLabel);

  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(150, 17, 20, 20));
  sexImg->setBackgroundColor(ui::Color::clear());
  bgView->addSubview(sexImg);

  distLabel = personalRowLabel(ui::Rect::make(55, 29, 200, 20), ui::Font::systemFont(12));
  distLabel->setTextColor(ui::Color::rgb255(178, 178, 178));
  bgView->addSubview(distLabel);

  gamesIconView = getGameIconUIViews();
  bgView->addSubview(gamesIconView);

  lineLabel1 = std::make_shared<ui::Label>(ui::Rect::make(0, 69.5, width, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineLabel1->setHidden(true);
  // Added before bgView, so the line lies beneath it.
  contentView()->addSubview(lineLabel1);
  contentView()->addSubview(bgView);
}

std::string NewPersonalTableViewCell::headPlaceholderImage(const base::Json& gender) {
  // Compares text: only exactly "0" gives the man, while a missing gender, read as empty text,
  // gives the woman.
  return GameCommon::getNewStringWithId(gender).value_or("") == "0" ? "people_man.png"
                                                                    : "people_woman.png";
}

std::string NewPersonalTableViewCell::genderImage(const base::Json& gender) {
  // Compares the number instead: "0" gives the boy icon and "1" the girl icon, as does any other
  // non-zero value.
  return base::integerValue(GameCommon::getNewStringWithId(gender).value_or("")) != 0 ? "gender_girl01"
                                                                                      : "gender_boy01";
}

void NewPersonalTableViewCell::setMessageInfoDict(const base::Json& record) {
  // The field's text is wrapped in JSON again because both picture helpers take a JSON value.
  const base::Json gender = GameCommon::fieldText(record, "gender");
  UIImageViewNetImage::setImageWithURL(*headImageV,
                                       ImageService::getImageStr(GameCommon::fieldText(record, "img"), 80),
                                       ui::Image::named(headPlaceholderImage(gender)));
  sexImg->setImage(ui::Image::named(genderImage(gender)));
  const std::string alias = GameCommon::fieldText(record, "alias");
  nameLabel->setText(GameCommon::isEmtity(alias) ? GameCommon::fieldText(record, "nickname") : alias);
  const std::string title = GameCommon::fieldText(record, "titleName");
  distLabel->setText(GameCommon::isEmtity(title) ? kNoTitle : title);
  // Overrides the positions from buildRow: the gender icon now stands before the name, from 56 to
  // 70, and the name begins at 75, raised to leave room for the title below.
  nameLabel->setFrame(ui::Rect::make(75, 7, 125, 20));
  sexImg->setFrame(ui::Rect::make(56, 10, 14, 14));
}

// Only builds and returns the strip, without touching the row's fields; the caller keeps it and
// adds it to the row. On a 320 point screen it runs from 221 to 290, which leaves 30 points at the
// right edge.
std::shared_ptr<ui::View> NewPersonalTableViewCell::getGameIconUIViews() const {
  const double width = ui::Screen::main().bounds().width();
  auto strip = std::make_shared<ui::View>(ui::Rect::make(width - 99, 16, 69, 20));
  strip->setBackgroundColor(ui::Color::clear());
  for (size_t i = 0; i < kPersonalRowIconSlots; ++i) {
    auto icon = std::make_shared<ui::ImageView>(ui::Rect::make(23.0 * i, 0, 20, 20));
    icon->setBackgroundColor(ui::Color::clear());
    strip->addSubview(icon);
  }
  return strip;
}

std::vector<std::string> NewPersonalTableViewCell::setGameIconUIView(const base::Json& gameIds) {
  std::vector<std::string> keys;
  // With no games the strip is hidden whole; its slots keep their old pictures, which is harmless
  // because showIconKeys rewrites all of them before it is seen again.
  if (!gameIds.is_array() || gameIds.empty()) {
    gamesIconView->setHidden(true);
    return keys;
  }
  // Ids past the third are ignored, both on screen and in the returned keys: five ids give three
  // keys.
  for (size_t i = 0; i < kPersonalRowIconSlots && i < gameIds.size(); ++i) {
    keys.push_back(GameCommon::putoutgameIconWithGameId(
        GameCommon::getNewStringWithId(gameIds[i]).value_or("")));
  }
  showIconKeys(keys);
  return keys;
}

// For callers that already have the keys, such as those returned by setGameIconUIView, so the ids
// needn't be mapped again.
void NewPersonalTableViewCell::setGameIconUIViewWithImage(const base::Json& iconKeys) {
  if (!iconKeys.is_array() || iconKeys.empty()) {
    gamesIconView->setHidden(true);
    return;
  }
  std::vector<std::string> keys;
  for (size_t i = 0; i < kPersonalRowIconSlots && i < iconKeys.size(); ++i)
    keys.push_back(GameCommon::getNewStringWithId(iconKeys[i]).value_or(""));
  showIconKeys(keys);
}

// The n-th key goes into the n-th slot from the right.
void NewPersonalTableViewCell::showIconKeys(const std::vector<std::string>& keys) {
  // A reused row may have had its strip hidden for a user without games.
  gamesIconView->setHidden(false);
  const auto& slots = gamesIconView->subviews();
  for (size_t n = 0; n < slots.size(); ++n) {
    // With two keys, the first goes to slot 2 at x = 46 and the second to slot 1 at x = 23; slot 0
    // is left for the clearing branch. Icons thus stay against the right end however many there
    // are.
    auto* icon = dynamic_cast<ui::ImageView*>(slots[slots.size() - 1 - n].get());
    if (!icon) continue;
    if (n >= keys.size()) {
      // The load is cancelled before the picture is cleared; otherwise one started for the cell's
      // previous user could finish later and fill the slot.
      UIImageViewNetImage::cancelCurrentImageLoad(*icon);
      icon->setImage(nullptr);
    } else if (keys[n].empty()) {
      // An empty key has nothing to load, so the slot gets the same picture that serves as
      // placeholder below, again after stopping any earlier load.
      UIImageViewNetImage::cancelCurrentImageLoad(*icon);
      icon->setImage(ui::Image::named("clazz_0"));
    } else {
      UIImageViewNetImage::setImageWithURL(*icon, ImageService::getImageUrl3(keys[n], 40),
                                           ui::Image::named("clazz_0"));
    }
  }
}
