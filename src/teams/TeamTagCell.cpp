/*
 * Sizes a tag grid to its number of tags and turns a tap into a call to the owner, using each
 * button's tag number as the index into the stored tags.
 */
#include "teams/TeamTagCell.h"

#include "app/GameCommon.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Screen.h"

TeamTagCell::TeamTagCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier)) {
  const double W = ui::Screen::main().bounds().width();
  tagList_ = std::make_shared<TagListView>(ui::Rect::make(10, 10, W - 20, frame().height()));
  tagList_->setTagDelegate(this);
  contentView()->addSubview(tagList_);
}

double TeamTagCell::gridHeight(size_t tagCount) {
  // Needed because the unsigned tagCount - 1 would wrap round at 0. Otherwise 3 tags give 50, 4
  // give 85 and 7 give 120.
  if (tagCount == 0) return 0;
  return static_cast<double>((tagCount - 1) / 3) * kRowStep + kFirstRowHeight;
}

void TeamTagCell::setTagDate(const base::Json& tagArray, const base::Json& selectArray, bool) {
  tagArray_ = tagArray.is_array() ? tagArray : base::Json::array();
  selectArray_ = selectArray.is_array() ? selectArray : base::Json::array();
  const double W = ui::Screen::main().bounds().width();
  ui::Rect frame = tagList_->frame();
  tagList_->setFrame(ui::Rect::make(frame.x(), frame.y(), W - 20, gridHeight(tagArray_.size())));
  tagList_->setTags(tagArray_, selectArray_, true, 3);
}

void TeamTagCell::tagClick(ui::Button& tag) {
  const int64_t index = tag.tag();
  if (index < 0 || index >= static_cast<int64_t>(tagArray_.size())) return;
  const base::Json& item = tagArray_[static_cast<size_t>(index)];
  const std::string value = GameCommon::fieldText(item, "value");
  bool chosen = false;
  for (const auto& selected : selectArray_) chosen = chosen || (selected.is_string() && selected == value);
  // Flips the tapped button's look at once; selectArray_ stays as it was until the owner calls
  // setTagDate again, so chosen tells the state before the tap.
  tag.setBackgroundImage(ui::Image::named(chosen ? "tagBtn_normal" : "tagBtn_click"), ui::ControlState::Normal);
  tag.setBackgroundImage(ui::Image::named(chosen ? "tagBtn_click" : "tagBtn_normal"), ui::ControlState::Highlighted);
  if (tagDelegate_) tagDelegate_->tagType(item, chosen);
}
