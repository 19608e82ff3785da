/*
 * Lays out a visit row once at construction and refills it from a record each time the cell is
 * used. The strip under the name is the exception: its gender icon, age and medals are thrown away
 * and made anew on each fill, because their number and positions depend on the visitor. Filling
 * therefore has a fixed order: the age is stored first, the strip is rebuilt from it, and only
 * then does the new gender icon get its picture.
 */
#include "profile/relations/VisitorsRecordCell.h"

#include "app/DateTimeManager.h"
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
#include "ui/TextLayout.h"

namespace {

std::shared_ptr<ui::Label> visitorRowLabel(const ui::Rect& frame, double size) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setBackgroundColor(ui::Color::clear());
  return label;
}

}  // namespace

VisitorsRecordCell::VisitorsRecordCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  buildRow();
}

void VisitorsRecordCell::buildRow() {
  const double width = ui::Screen::main().bounds().width();
  headImageView = std::make_shared<ui::ImageView>(ui::Rect::make(10, 10, 60, 60));
  headImageView->layer()->setCornerRadius(5);
  headImageView->layer()->setMasksToBounds(true);
  addSubview(headImageView);

  // The name, the gender and medals under it, then where the visit came from.
  const double middle = 41;
  nickNameLabel = visitorRowLabel(ui::Rect::make(80, middle - 19.5, width - 140, 16), 13);
  nickNameLabel->setTextAlignment(ui::TextAlignment::Left);
  addSubview(nickNameLabel);
  // Placed from the name's bottom edge, so it moves with it: the name ends at 21.5 + 16 = 37.5 and
  // the strip starts at 38.5.
  tagView = std::make_shared<ui::View>(ui::Rect::make(80, nickNameLabel->frame().maxY() + 1, width - 80, 15));
  addSubview(tagView);

  fromeLabel = visitorRowLabel(ui::Rect::make(80, middle + 15 + 6, width - 140, 12), 12);
  fromeLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  // This text and the time below are only initial values; filling the row replaces both.
  fromeLabel->setText("来自于魔女榜");
  addSubview(fromeLabel);

  timeLabel = visitorRowLabel(ui::Rect::make(width - 60, middle - 16, 50, 10), 10);
  timeLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  timeLabel->setTextAlignment(ui::TextAlignment::Right);
  timeLabel->setText("13:24");
  addSubview(timeLabel);

  // The line covers 80 to 80.5, the last half point of the list's 80.5 row height.
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 80, width, 0.5));
  line->setBackgroundColor(ui::Color::rgb255(232, 232, 232));
  addSubview(line);
}

void VisitorsRecordCell::setMessageInfoDict(const base::Json& record) {
  timeLabel->setText(DateTimeManager::singleton().compareLastLoadingActiveTime(
      GameCommon::fieldText(record, "createDate")));
  const std::string gender = GameCommon::fieldText(record, "gender");
  UIImageViewNetImage::setImageWithURL(*headImageView,
                                       ImageService::getImageStr(GameCommon::fieldText(record, "img"), 80),
                                       GameCommon::headPlaceholderImage(gender));
  const std::string alias = GameCommon::fieldText(record, "alias");
  // The alias wins over the nickname whenever it is not empty.
  nickNameLabel->setText(alias.empty() ? GameCommon::fieldText(record, "nickname") : alias);
  fromeLabel->setText(GameCommon::fieldText(record, "fromPage"));
  // Must be stored before the strip is rebuilt, which measures and shows it; otherwise a reused
  // cell would show the previous visitor's age.
  age_ = GameCommon::fieldText(record, "age");
  const std::string medals = GameCommon::fieldText(record, "medals");
  // The medals arrive as JSON text inside the record. Text that can't be parsed becomes an empty
  // array, and the call is still made so that the old strip is cleared.
  setMedalsWithArray(base::parseJson(medals, false).value_or(base::Json::array()));
  // Has to follow the rebuild, which creates the icon: before the first one the pointer is null,
  // and later it would be the discarded view. Other gender values leave the new icon without a
  // picture.
  if (gender == "1") {
    genderImageView->setImage(ui::Image::named("girlgirl"));
  } else if (gender == "0") {
    genderImageView->setImage(ui::Image::named("boyboy"));
  }
}

void VisitorsRecordCell::setMedalsWithArray(const base::Json& medals) {
  // A copy of the list, so removing views from the parent can't disturb the loop.
  const auto subviews = tagView->subviews();
  for (const auto& view : subviews) view->removeFromSuperview();
  genderImageView = std::make_shared<ui::ImageView>(ui::Rect::make(0, 0.5, 14, 14));
  tagView->addSubview(genderImageView);
  // The age stands after the gender icon; the medals follow it.
  const double ageWidth =
      age_.empty() ? 0 : ui::TextLayout::measure(age_, ui::Font::systemFont(12), ui::Size{60, 15}).width;
  ageLabel = visitorRowLabel(ui::Rect::make(16, 0, ageWidth, 15), 12);
  ageLabel->setTextColor(ui::Color::rgb255(153, 153, 153));
  ageLabel->setText(age_);
  tagView->addSubview(ageLabel);
  // With an age 14 points wide the medals start at 16 + 14 + 4 = 34 and the second stands at 66.5;
  // without an age they start at 16.5, just past the icon.
  const double medalsX = age_.empty() ? 16.5 : 16 + ageWidth + 4;
  // By now the icon and age are in place, so medals of another JSON type only leave out the
  // pictures.
  if (!medals.is_array()) return;
  for (size_t i = 0; i < medals.size(); ++i) {
    auto medal = std::make_shared<ui::ImageView>(ui::Rect::make(medalsX + 32.5 * i, 0, 30, 15));
    UIImageViewNetImage::setImageWithURL(*medal, ImageService::getImageUrl4(medals[i]));
    tagView->addSubview(medal);
  }
}
