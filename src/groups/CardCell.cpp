/*
 * Lays a label over a picture, both stretching with the cell, and switches their look together
 * from one flag. Construction and later changes go through the same setter, so picture and text
 * colour stay in step.
 */
#include "groups/CardCell.h"

#include "app/MImageCache.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

CardCell::CardCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  const ui::Rect inside = ui::Rect::make(0, 0, frame.width(), frame.height());
  bgImgView_ = std::make_shared<ui::ImageView>(inside);
  bgImgView_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  contentView()->addSubview(bgImgView_);
  titleLabel_ = std::make_shared<ui::Label>(inside);
  titleLabel_->setAutoresizingMask(ui::AutoresizingMask::FlexibleWidth | ui::AutoresizingMask::FlexibleHeight);
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setFont(ui::Font::systemFont(13));
  titleLabel_->setBackgroundColor(ui::Color::clear());
  contentView()->addSubview(titleLabel_);
  // The flag is already false; the call is needed because nothing before it gives the cell a
  // picture or its text a colour.
  setChosen(false);
}

CardCell::~CardCell() = default;

void CardCell::setChosen(bool chosen) {
  chosen_ = chosen;
  bgImgView_->setImage(MImageCache::sharedImageCache().imageFromKey(chosen ? "card_click" : "card_show"));
  titleLabel_->setTextColor(chosen ? ui::Color::whiteColor() : ui::Color::black());
}
