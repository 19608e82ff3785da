/*
 * Keeps a cell's layers in order, from back to front: background, selected background, content.
 * Selection and highlight are separate flags that feed one decision on whether the selected
 * background is attached, and a real change of either also calls selectionDidChange. That
 * background is in the view tree just while it is shown, so its superview doubles as the record of
 * its state.
 */
#include "ui/CollectionViewCell.h"

namespace ui {

CollectionViewCell::CollectionViewCell() : CollectionViewCell(Rect{}) {}

// The content frame is in the cell's own coordinates: a cell at (10, 20) sized 100 by 50 gets
// content at (0, 0) with that size.
CollectionViewCell::CollectionViewCell(const Rect& frame)
    : CollectionReusableView(frame), contentView_(std::make_shared<View>(Rect{Point{}, frame.size})) {
  setBackgroundColor(Color::clear());
  setOpaque(false);
  contentView_->setBackgroundColor(Color::clear());
  contentView_->setOpaque(false);
  contentView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
  addSubview(contentView_);
}

void CollectionViewCell::setBackgroundView(std::shared_ptr<View> view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  if (backgroundView_) {
    backgroundView_->setFrame(bounds());
    // Index 0 puts it behind a selected background that is already showing.
    insertSubview(backgroundView_, 0);
  }
}

void CollectionViewCell::setSelectedBackgroundView(std::shared_ptr<View> view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // The new view is attached at once if the cell is already selected or highlighted; otherwise it
  // waits detached.
  updateSelectedBackground();
}

void CollectionViewCell::setSelected(bool selected) {
  // Setting the same value again must not fire selectionDidChange.
  if (selected_ == selected) return;
  selected_ = selected;
  updateSelectedBackground();
  selectionDidChange();
}

void CollectionViewCell::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  updateSelectedBackground();
  selectionDidChange();
}

void CollectionViewCell::updateSelectedBackground() {
  if (!selectedBackgroundView_) return;
  // Either flag is enough: highlight on, select on, highlight off leaves the view attached
  // throughout.
  const bool show = selected_ || highlighted_;
  if (!show) {
    selectedBackgroundView_->removeFromSuperview();
    return;
  }
  // Already attached, so its place is right and layoutSubviews keeps its size.
  if (selectedBackgroundView_->superview() == this) return;
  selectedBackgroundView_->setFrame(bounds());
  insertSubviewBelow(selectedBackgroundView_, contentView_.get());
}

void CollectionViewCell::layoutSubviews() {
  const Rect b = bounds();
  contentView_->setFrame(b);
  if (backgroundView_) backgroundView_->setFrame(b);
  // A detached view is skipped, as it takes the current bounds when next inserted.
  if (selectedBackgroundView_ && selectedBackgroundView_->superview() == this) selectedBackgroundView_->setFrame(b);
}

}  // namespace ui
