/*
 * Shows one player of a battle as a table row: picture, name, three figures, badges, rank, a mark,
 * and equipment and skill pictures. The constructor builds the fixed views once, with the Side
 * value choosing the mark pictures, the equipment picture width and the slot background; the
 * setters then only refill those views, so a row can be filled again. Name colour and underline
 * are shared by several setters and the last call wins, so setName goes before the ones that
 * highlight the name. The two mark flags are stored and resolved together.
 */
#include "characters/records/ZVDetailInsiteCell.h"

#include "app/GameCommon.h"
#include "app/NSStringStringFrame.h"
#include "base/NumberText.h"
#include "characters/ZVView.h"
#include "characters/pages/ZVLOLCharacterView.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {

const ui::Color kNameColor = ui::Color::rgb255(78, 78, 78);
const ui::Color kOwnColor = ui::Color::rgb255(153, 199, 138);
const ui::Color kUserColor = ui::Color::rgb255(17, 192, 235);

// The text of an entry of a list ("" past its end); numbers in their text form.
std::string entryText(const base::Json& list, size_t index) {
  // Lets callers loop over a fixed number of slots without checking the list's type or length
  // first.
  if (!list.is_array() || index >= list.size()) return {};
  return GameCommon::getNewStringWithId(list[index]).value_or(std::string());
}

}  // namespace

ZVDetailInsiteCell::ZVDetailInsiteCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ZVDetailInsiteCell(style, std::move(reuseIdentifier), Side{"carry", "win1", 18, false}) {}

ZVDetailInsiteCell::ZVDetailInsiteCell(ui::TableViewCellStyle style, std::string reuseIdentifier, Side side)
    : ui::TableViewCell(style, std::move(reuseIdentifier)), side_(side) {
  // Runs after side_ is initialised, because the slot backgrounds are chosen from it.
  createEveryoneCell();
}

std::string ZVDetailInsiteCell::badgePicture(const std::string& code) {
  // Built on the first call and then shared by all cells.
  static const base::Json badges = ZVLOLCharacterView::battleBadges();
  return GameCommon::fieldText(badges, code);
}

// Called once, from the constructor; the setters use the views made here without null checks.
void ZVDetailInsiteCell::createEveryoneCell() {
  const double w = ui::Screen::main().size().width;
  headImage = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 39, 39));
  headImage->layer()->setCornerRadius(19.5);
  headImage->layer()->setMasksToBounds(true);
  contentView()->addSubview(headImage);

  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(59, 10, 150, 15));
  nameLabel->setFont(ui::Font::systemFont(15));
  nameLabel->setTextColor(kNameColor);
  nameLabel->setBackgroundColor(ui::Color::clear());
  nameLabel->setUserInteractionEnabled(true);
  contentView()->addSubview(nameLabel);

  // This frame is provisional: styleName sets the measured width and final position whenever it
  // shows the line.
  nameLine_ = std::make_shared<ui::View>(ui::Rect::make(59, 25, 70, 1));
  nameLine_->setBackgroundColor(kOwnColor);
  nameLine_->setHidden(true);
  contentView()->addSubview(nameLine_);

  auto gains = std::make_shared<ui::View>(ui::Rect::make(60, 39, 137, 15));
  // Offsets inside the gains box, which itself starts at x 60: the second icon at 34.5 stands at
  // 94.5 in the row.
  const double iconX[] = {0, 34.5, 74};
  const double iconW[] = {6, 8, 9};
  const double numberX[] = {9.5, 49, 89};
  for (size_t i = 0; i < 3; ++i) {
    gainIcons_[i] = std::make_shared<ui::ImageView>(ui::Rect::make(iconX[i], 3, iconW[i], 9));
    gains->addSubview(gainIcons_[i]);
    gainLabels_[i] = std::make_shared<ui::Label>(ui::Rect::make(numberX[i], 1.5, 18, 12));
    gainLabels_[i]->setFont(ui::Font::systemFont(11));
    gainLabels_[i]->setTextColor(ui::Color::rgb255(178, 178, 178));
    gains->addSubview(gainLabels_[i]);
  }
  contentView()->addSubview(gains);

  signView_ = std::make_shared<ui::View>(ui::Rect::make(60, 58, 122, 15));
  contentView()->addSubview(signView_);

  rankLabel_ = std::make_shared<ui::Label>(ui::Rect::make(0, 59, 60, 12));
  rankLabel_->setFont(ui::Font::systemFont(10));
  rankLabel_->setTextAlignment(ui::TextAlignment::Center);
  rankLabel_->setTextColor(ui::Color::rgb255(170, 170, 170));
  contentView()->addSubview(rankLabel_);

  markImage_ = std::make_shared<ui::ImageView>(ui::Rect::make(w - 127, 10, 39, 15));
  contentView()->addSubview(markImage_);

  auto divider = std::make_shared<ui::View>(ui::Rect::make(w - 78, 10, 1, 62));
  divider->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(divider);

  auto equipBox = std::make_shared<ui::View>(ui::Rect::make(w - 68, 10, 58, 62));
  for (size_t i = 0; i < equipImages_.size(); ++i) {
    // Fills three columns row by row: slot 4 gets column 1 and row 1, so x 20 and y 22. The first
    // two rows end at 40, above the skill pictures at 45.
    equipImages_[i] = std::make_shared<ui::ImageView>(
        ui::Rect::make(static_cast<double>(i % 3) * 20, static_cast<double>(i / 3) * 22, 18, 18));
    if (side_.redSlots) equipImages_[i]->setBackgroundColor(ui::Color::redColor());
    equipBox->addSubview(equipImages_[i]);
  }
  for (size_t i = 0; i < skillImages_.size(); ++i) {
    skillImages_[i] = std::make_shared<ui::ImageView>(ui::Rect::make(static_cast<double>(i) * 20, 45, 18, 18));
    equipBox->addSubview(skillImages_[i]);
  }
  contentView()->addSubview(equipBox);

  btn = std::make_shared<ui::Button>(ui::Rect::make(w - 108, 56, 32, 27));
  contentView()->addSubview(btn);

  // Starts hidden with no height, below everything built above, whose lowest edge is the button's
  // at 83.
  view = std::make_shared<ZVView>(ui::Rect::make(0, 120, w, 0));
  view->setHidden(true);
  contentView()->addSubview(view);
}

// Keeps the text for styleName to measure, and drops any highlight left by the row's previous
// player.
void ZVDetailInsiteCell::setName(const std::string& name) {
  name_ = name;
  nameLabel->setText(name);
  styleName(kNameColor, false);
}

void ZVDetailInsiteCell::styleName(const ui::Color& color, bool underline) {
  nameLabel->setTextColor(color);
  nameLine_->setHidden(!underline);
  // The width is measured only when the line is shown, from name_, so the name has to be set
  // before the highlight.
  if (!underline) return;
  const double width = NSStringStringFrame::boundingRectWithSize(name_, {200, 15}, ui::Font::systemFont(15)).width;
  nameLine_->setFrame(ui::Rect::make(59, 26, width, 1));
  nameLine_->setBackgroundColor(color);
}

void ZVDetailInsiteCell::setStrheadImage(const std::string& key) {
  UIImageViewNetImage::setImageWithURL(*headImage, ImageService::getImageUrl3(base::Json(key), 39),
                                       ui::Image::named("placeholder.png"));
}

// Walks the slots, not the keys: surplus keys are ignored, and a slot without a key gets the stock
// picture, replacing whatever it showed before.
void ZVDetailInsiteCell::setEquipArray(const base::Json& keys) {
  for (size_t i = 0; i < equipImages_.size(); ++i) {
    const std::string key = entryText(keys, i);
    if (GameCommon::isEmtity(key)) {
      equipImages_[i]->setImage(ui::Image::named("pHeadimage.jpg"));
      continue;
    }
    UIImageViewNetImage::setImageWithURL(*equipImages_[i], ImageService::getImageUrl3(base::Json(key), side_.equipWidth),
                                         ui::Image::named("pHeadimage.jpg"));
  }
}

// Works like setEquipArray, but always requests width 18 whatever the Side says.
void ZVDetailInsiteCell::setSkillArray(const base::Json& keys) {
  for (size_t i = 0; i < skillImages_.size(); ++i) {
    const std::string key = entryText(keys, i);
    if (GameCommon::isEmtity(key)) {
      skillImages_[i]->setImage(ui::Image::named("pHeadimage.jpg"));
      continue;
    }
    UIImageViewNetImage::setImageWithURL(*skillImages_[i], ImageService::getImageUrl3(base::Json(key), 18),
                                         ui::Image::named("pHeadimage.jpg"));
  }
}

// Entries must come in the icons' order: kills, deaths, assists. A list of two leaves the third
// label blank.
void ZVDetailInsiteCell::setGainsArray(const base::Json& gains) {
  const char* icons[] = {"lol_all_loseteam_kill", "lol_all_loseteam_dead", "lol_all_loseteam_assists"};
  for (size_t i = 0; i < 3; ++i) {
    gainIcons_[i]->setImage(ui::Image::named(icons[i]));
    gainLabels_[i]->setText(entryText(gains, i));
  }
}

void ZVDetailInsiteCell::setSignArray(const base::Json& codes) {
  // Walks a copy of the list, so that removing a badge can't disturb the iteration.
  for (const auto& badge : std::vector<std::shared_ptr<ui::View>>(signView_->subviews())) badge->removeFromSuperview();
  signArray_ = codes.is_array() ? codes : base::Json::array();
  // The whole list stays in signArray_; only the drawing is capped.
  const size_t shown = std::min<size_t>(signArray_.size(), kShownBadges);
  for (size_t i = 0; i < shown; ++i) {
    auto badge = std::make_shared<ui::ImageView>(ui::Rect::make(static_cast<double>(i) * 20, 0, 15, 15));
    const std::string picture = badgePicture(entryText(signArray_, i));
    // A code without a picture still takes its 20 point place, so the badges after it don't move
    // up.
    if (!picture.empty()) badge->setImage(ui::Image::named(picture));
    signView_->addSubview(badge);
  }
}

// Stores the flag and works out the mark again, so setCarry and setBlame may come in either order.
void ZVDetailInsiteCell::setCarry(const std::string& carry) {
  carry_ = carry;
  showMark();
}

void ZVDetailInsiteCell::setBlame(const std::string& blame) {
  blame_ = blame;
  showMark();
}

// Blame outranks carry: with both at 1 the blame picture shows. With neither, the picture is
// cleared so that an earlier mark doesn't linger.
void ZVDetailInsiteCell::showMark() {
  if (base::integerValue(blame_) == 1) {
    markImage_->setImage(ui::Image::named(side_.blamePicture));
  } else if (base::integerValue(carry_) == 1) {
    markImage_->setImage(ui::Image::named(side_.carryPicture));
  } else {
    markImage_->setImage(nullptr);
  }
}

void ZVDetailInsiteCell::setRank(const std::string& rank) { rankLabel_->setText(rank); }

// Sets the hidden state both ways, so a row that showed a computer player gets its badges and rank
// back for the next one.
void ZVDetailInsiteCell::setIsComputer(const std::string& isComputer) {
  const bool computer = base::integerValue(isComputer) == 1;
  signView_->setHidden(computer);
  rankLabel_->setHidden(computer);
}

// Any value other than 1 resets the name to plain, undoing setUserid if that ran earlier.
void ZVDetailInsiteCell::setIsMyself(const std::string& isMyself) {
  if (base::integerValue(isMyself) == 1) {
    styleName(kOwnColor, true);
  } else {
    styleName(kNameColor, false);
  }
}

// The call itself is the signal: the value isn't read, and the name turns blue with an underline.
void ZVDetailInsiteCell::setUserid(const std::string&) { styleName(kUserColor, true); }

// Changes only the text colour; the underline keeps its state, unlike after styleName.
void ZVDetailInsiteCell::setYuan(const std::string&) { nameLabel->setTextColor(kNameColor); }
