#pragma once
// A photo of the picker's grid: the photo filling the square cell, and the check mark in the
// top right corner while it is chosen (the photo then dimmed).

#include <cstdint>
#include <memory>

#include "ui/CollectionViewCell.h"

namespace ui {
class ImageView;
}

class PhotoPickerCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "PhotoPickerCell";
  static constexpr double kCheckSide = 31;

  explicit PhotoPickerCell(const ui::Rect& frame = {});

  const std::shared_ptr<ui::ImageView>& ivPhoto() const { return ivPhoto_; }
  const std::shared_ptr<ui::ImageView>& vSelectImage() const { return vSelectImage_; }
  // Chosen: the check mark shows and the photo is at alpha 0.2; else no mark, alpha 1.
  void setSelectMode(bool selected);
  // Which fill of the cell a late thumbnail belongs to: a new fill makes older ones stale.
  uint64_t fillNumber() const { return fillNumber_; }
  uint64_t beginFill() { return ++fillNumber_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> ivPhoto_;
  std::shared_ptr<ui::ImageView> vSelectImage_;
  uint64_t fillNumber_ = 0;
};
