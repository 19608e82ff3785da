/*
 * Lays out one player row and fills it from a JSON entry, making it taller when the entry has
 * tags. cellFor takes a cell from the table or makes one, and fill then sets the texts and images,
 * the tag strip through setTags, and the widths of badge and detail line. Cells are reused, so
 * each fill must overwrite what the last entry left. rowHeight works without a cell and has to
 * repeat the geometry of setTags.
 */
#include "discover/samerealm/SameRealmCell.h"

#include "app/DateTimeManager.h"
#include "app/GameCommon.h"
#include "media/UIImageViewNetImage.h"
#include "net/ImageService.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/TextLayout.h"

namespace {

// Gives a copy of the field, or null when the entry isn't an object or lacks the key, so callers
// needn't check the entry first.
base::Json sameRealmList(const base::Json& entry, const char* key) {
  if (!entry.is_object()) return base::Json();
  const auto found = entry.find(key);
  return found != entry.end() ? *found : base::Json();
}

}  // namespace

// Sets the geometry of a row without tags: a white panel 65.5 high with the bottom line over its
// last half point. The strip and the upper line start hidden; setTags and fill move what depends
// on the entry.
SameRealmCell::SameRealmCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  const double width = ui::Screen::main().size().width;
  setBackgroundColor(ui::Color::clear());
  const ui::Color grey = ui::Color::rgb(0.6, 0.6, 0.6);
  backgroudImageV = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0, width, 65.5));
  backgroudImageV->setBackgroundColor(ui::Color::whiteColor());
  backgroudImageV->setUserInteractionEnabled(true);
  contentView()->addSubview(backgroudImageV);
  headImageV = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 50, 50));
  headImageV->layer()->setCornerRadius(5);
  headImageV->setClipsToBounds(true);
  backgroudImageV->addSubview(headImageV);
  nameLabel = std::make_shared<ui::Label>(ui::Rect::make(88, 8, width - 88 - 85, 18));
  nameLabel->setFont(ui::Font::systemFont(15));
  nameLabel->setTextAlignment(ui::TextAlignment::Left);
  backgroudImageV->addSubview(nameLabel);
  sexImg = std::make_shared<ui::ImageView>(ui::Rect::make(70, 10, 13, 13));
  backgroudImageV->addSubview(sexImg);
  timeLabel = std::make_shared<ui::Label>(ui::Rect::make(width - 10 - 80, 8, 80, 15));
  timeLabel->setFont(ui::Font::systemFont(10));
  timeLabel->setTextColor(grey);
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  backgroudImageV->addSubview(timeLabel);
  extraLable = std::make_shared<ui::Label>(ui::Rect::make(70, 28, 30, 13));
  extraLable->setFont(ui::Font::systemFont(10));
  extraLable->setTextColor(ui::Color::whiteColor());
  extraLable->setTextAlignment(ui::TextAlignment::Center);
  extraLable->layer()->setCornerRadius(3);
  extraLable->setClipsToBounds(true);
  extraLable->setHidden(true);
  backgroudImageV->addSubview(extraLable);
  characterDetailLable = std::make_shared<ui::Label>(ui::Rect::make(105, 29, width - 105, 12));
  characterDetailLable->setFont(ui::Font::systemFont(10));
  characterDetailLable->setTextColor(grey);
  characterDetailLable->setTextAlignment(ui::TextAlignment::Left);
  backgroudImageV->addSubview(characterDetailLable);
  distLabel = std::make_shared<ui::Label>(ui::Rect::make(70, 48, width - 80, 14));
  distLabel->setFont(ui::Font::systemFont(12));
  distLabel->setTextColor(grey);
  backgroudImageV->addSubview(distLabel);
  lineLabel1 = std::make_shared<ui::View>(ui::Rect::make(70, 65, width - 80, 0.5));
  lineLabel1->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  lineLabel1->setHidden(true);
  contentView()->addSubview(lineLabel1);
  // The strip starts 10 points below the upper line, at 65.5 + 10, and its width of the screen
  // less 75 from x 70 leaves 5 points free at the right.
  tempView = std::make_shared<TabCloudView>(ui::Rect::make(70, 75.5, width - 75, kTagHeight));
  tempView->setDelegate(this);
  tempView->setHidden(true);
  backgroudImageV->addSubview(tempView);
  lineView2 = std::make_shared<ui::View>(ui::Rect::make(0, 65, width, 0.5));
  lineView2->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  contentView()->addSubview(lineView2);
}

// The panel ends 10 points below the strip. A strip 20 high runs from 75.5 to 95.5, so the panel
// is 20 + 65 + 20 + 0.5 = 105.5 high and the bottom line sits at 105.
void SameRealmCell::setTags(const base::Json& tags) {
  const double width = ui::Screen::main().size().width;
  // Walks a copy of the subviews, since removing a tag changes the cloud's own list.
  for (const auto& tag : std::vector<std::shared_ptr<ui::View>>(tempView->subviews())) tag->removeFromSuperview();
  tempView->setHidden(true);
  lineLabel1->setHidden(true);
  if (tags.is_array() && !tags.empty()) {
    lineLabel1->setHidden(false);
    tempView->setHidden(false);
    tempView->setTags(tags, kTagHeight, kTagMargin, kMostTags);
    const double strip = tempView->frame().height();
    backgroudImageV->setFrame(ui::Rect::make(0, 0, width, strip + 65 + 20 + 0.5));
    lineView2->setFrame(ui::Rect::make(0, strip + 65 + 20, width, 0.5));
  } else {
    backgroudImageV->setFrame(ui::Rect::make(0, 0, width, 65.5));
    lineView2->setFrame(ui::Rect::make(0, 65, width, 0.5));
  }
}

// The cloud reports the tap with the whole tag; only its id goes on to the list.
void SameRealmCell::tagOnClick(TabCloudView&, SameRealmTagVIew& tagView, const base::Json& tagInfo) {
  if (delegate != nullptr) delegate->tagOnClick(*this, tagView, GameCommon::fieldText(tagInfo, "tagId"));
}

void SameRealmCell::fill(const base::Json& entry, double detailRightInset) {
  const double width = ui::Screen::main().size().width;
  const base::Json user = sameRealmList(entry, "user");
  const std::string extraInfo = GameCommon::fieldText(entry, "extraInfo");
  if (extraInfo.empty()) {
    // A reused row keeps no badge text of another card: the detail line is measured from none.
    extraLable->setHidden(true);
    extraLable->setText("");
  } else {
    extraLable->setHidden(false);
    extraLable->setText(extraInfo);
    extraLable->setBackgroundColor(GameCommon::colorWithHexString(GameCommon::fieldText(entry, "extraInfoColor"), 0.5));
  }
  nameLabel->setText(GameCommon::fieldText(entry, "characterName"));
  // Only the text "0" selects the male images; any other value selects the female ones.
  const bool man = GameCommon::fieldText(user, "gender") == "0";
  sexImg->setImage(ui::Image::named(man ? "boyboy" : "girlgirl"));
  UIImageViewNetImage::setImageWithURL(*headImageV, ImageService::getImageStr(GameCommon::fieldText(user, "img"), 80),
                                       ui::Image::named(man ? "people_man.png" : "people_woman.png"));
  distLabel->setText(GameCommon::fieldText(entry, "msg"));
  characterDetailLable->setText(GameCommon::fieldText(entry, "characterDetail"));
  timeLabel->setText(DateTimeManager::singleton().compareLastLoadingActiveTime(GameCommon::fieldText(entry, "activeTime")));
  setTags(sameRealmList(entry, "tagList"));
  // The badge as wide as its text; the detail line after it to the right edge. A row without
  // badge text keeps the detail line 15 points right of the badge's left edge.
  const double badgeWidth = ui::TextLayout::measure(extraLable->text(), ui::Font::systemFont(10),
                                                    {ui::TextLayout::kUnlimited, 13})
                                .width +
                            10;
  ui::Rect badge = extraLable->frame();
  badge.size.width = badgeWidth;
  extraLable->setFrame(badge);
  ui::Rect detail = characterDetailLable->frame();
  detail.origin.x = badge.maxX() + 5;
  detail.size.width = width - detailRightInset - detail.origin.x;
  characterDetailLable->setFrame(detail);
}

// No cell is at hand here, so a throwaway cloud lays out the tags. Its width, tag height, margin
// and tag limit must match those of tempView, or the row's height would no longer fit its content.
// The last 4 points are the gap below the panel: a strip of 20 gives 109.5 for a panel of 105.5,
// and without tags 69.5 stands against 65.5.
double SameRealmCell::rowHeight(const base::Json& entry) {
  const base::Json tags = sameRealmList(entry, "tagList");
  if (!tags.is_array() || tags.empty()) return kPlainHeight;
  auto cloud = std::make_shared<TabCloudView>(ui::Rect::make(70, 0, ui::Screen::main().size().width - 75, 0));
  cloud->setTags(tags, kTagHeight, kTagMargin, kMostTags);
  return cloud->frame().height() + 65 + 20 + 0.5 + 4;
}

// Builds a new array instead of erasing during the walk, and compares the sizes so that the caller
// reloads only after a change. Users 7, 9, 7 with id 7 leave one row and give true; id 5 keeps all
// three and gives false.
bool SameRealmCell::removeEntriesOfUser(base::Json& rows, const std::string& userId) {
  if (!rows.is_array() || GameCommon::isEmtity(userId)) return false;
  const size_t before = rows.size();
  base::Json kept = base::Json::array();
  for (const auto& entry : rows) {
    if (GameCommon::fieldText(sameRealmList(entry, "user"), "userid") != userId) kept.push_back(entry);
  }
  rows = std::move(kept);
  return rows.size() != before;
}

std::shared_ptr<SameRealmCell> SameRealmCell::cellFor(ui::TableView& tableView, const base::Json& entry,
                                                      SameRealmCellDelegate* cellDelegate, double detailRightInset) {
  // The cast gives null both when the table has no cell to reuse and when the cell is of another
  // type; either way a new one is made.
  auto cell = std::dynamic_pointer_cast<SameRealmCell>(tableView.dequeueReusableCell(kIdentifier));
  if (!cell) cell = std::make_shared<SameRealmCell>(kIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->delegate = cellDelegate;
  cell->fill(entry, detailRightInset);
  return cell;
}
