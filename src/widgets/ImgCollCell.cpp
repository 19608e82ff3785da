/*
 * Fills a collection cell with one image view that scales its picture to cover the cell, clips
 * what overflows, and is resized to the cell's bounds at each layout pass.
 */
#include "widgets/ImgCollCell.h"

#include "ui/ImageView.h"

ImgCollCell::ImgCollCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  imageView_ = std::make_shared<ui::ImageView>(bounds());
  imageView_->setUserInteractionEnabled(true);
  imageView_->setClipsToBounds(true);
  imageView_->setExclusiveTouch(true);
  imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  addSubview(imageView_);
}

ImgCollCell::~ImgCollCell() = default;

void ImgCollCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  imageView_->setFrame(bounds());
}
