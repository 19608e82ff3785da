#pragma once
// One picture of a channel's picture grid with its caption under it; the grid places both.

#include <memory>

#include "ui/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CollectionViewCell : public ui::CollectionViewCell {
 public:
  explicit CollectionViewCell(const ui::Rect& frame = {});

  const std::shared_ptr<ui::ImageView>& imageview() const { return imageview_; }
  const std::shared_ptr<ui::Label>& title() const { return title_; }

 private:
  std::shared_ptr<ui::ImageView> imageview_;
  std::shared_ptr<ui::Label> title_;
};
