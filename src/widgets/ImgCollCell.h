#pragma once
// A collection-view cell that shows one picture, filling the cell and cropped.

#include <memory>

#include "ui/CollectionViewCell.h"
#include "ui/IndexPath.h"

namespace ui {
class ImageView;
}

class ImgCollCell : public ui::CollectionViewCell {
 public:
  explicit ImgCollCell(const ui::Rect& frame = {});
  ~ImgCollCell() override;

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  // The picture fills the cell at whatever size the collection gives it.
  void layoutSubviews() override;
  // Set by the owner to remember which item the cell shows.
  const ui::IndexPath& indexPath() const { return indexPath_; }
  void setIndexPath(const ui::IndexPath& indexPath) { indexPath_ = indexPath; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  ui::IndexPath indexPath_;
};
