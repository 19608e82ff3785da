/*
 * Builds a collection cell whose whole area is one button with a title label over it. Both
 * constructors run build(), a tap on the button goes through tagBtnAction() to the delegate with
 * the cell itself, and layoutSubviews() keeps both children at the cell's current size.
 */
#include "profile/views/TagCell.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"

TagCell::TagCell() : ui::CollectionViewCell() { build(); }

TagCell::TagCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) { build(); }

void TagCell::build() {
  bgImgView_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, bounds());
  bgImgView_->setBackgroundImage(ui::Image::named("tagBtn_normal"), ui::ControlState::Normal);
  bgImgView_->setBackgroundImage(ui::Image::named("tagBtn_click"), ui::ControlState::Highlighted);
  bgImgView_->setBackgroundImage(ui::Image::named("tagBtn_click"), ui::ControlState::Selected);
  bgImgView_->addTarget([this](ui::Control&) { tagBtnAction(); }, ui::ControlEvents::TouchUpInside);
  contentView()->addSubview(bgImgView_);

  titleLabel_ = std::make_shared<ui::Label>(bounds());
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setFont(ui::Font::systemFont(kTitleFontSize));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  // The label covers the button, so it must let touches through; otherwise taps on the tag would
  // not reach the button.
  titleLabel_->setUserInteractionEnabled(false);
  contentView()->addSubview(titleLabel_);
}

void TagCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  bgImgView_->setFrame(bounds());
  titleLabel_->setFrame(bounds());
}

void TagCell::tagBtnAction() {
  if (delegate_) delegate_->tagOnClick(*this);
}
