/*
 * Stacks the photo and a check mark in one grid cell and switches the two together; the mark
 * starts hidden, so a new cell reads as unchosen until setSelectMode says otherwise.
 */
#include "media/PhotoPickerCell.h"

#include "ui/Image.h"
#include "ui/ImageView.h"

PhotoPickerCell::PhotoPickerCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  ivPhoto_ = std::make_shared<ui::ImageView>(bounds());
  ivPhoto_->setContentMode(ui::ContentMode::ScaleAspectFill);
  ivPhoto_->setClipsToBounds(true);
  contentView()->addSubview(ivPhoto_);
  vSelectImage_ = std::make_shared<ui::ImageView>(ui::Image::named("AssetsPickerChecked.png"));
  vSelectImage_->setFrame(ui::Rect::make(bounds().size.width - kCheckSide, 0, kCheckSide, kCheckSide));
  vSelectImage_->setHidden(true);
  contentView()->addSubview(vSelectImage_);
}

void PhotoPickerCell::setSelectMode(bool selected) {
  vSelectImage_->setHidden(!selected);
  ivPhoto_->setAlpha(selected ? 0.2 : 1.0);
}

// A cell can be built with an empty frame, so both frames are worked out again from the current
// bounds.
void PhotoPickerCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  ivPhoto_->setFrame(bounds());
  vSelectImage_->setFrame(ui::Rect::make(bounds().size.width - kCheckSide, 0, kCheckSide, kCheckSide));
}
