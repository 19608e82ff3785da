/*
 * Marks a layout stale and asks its collection view, if any, to lay out.
 */
#include "ui/CollectionViewLayout.h"

#include "ui/CollectionView.h"

namespace ui {

void CollectionViewLayout::invalidateLayout() {
  valid_ = false;
  if (collectionView_ != nullptr) collectionView_->setNeedsLayout();
}

}  // namespace ui
