#pragma once
// An item of a collection view: a content view for the item's subviews, a background and a
// selected background shown while selected or highlighted.

#include <memory>

#include "ui/CollectionReusableView.h"

namespace ui {

class CollectionViewCell : public CollectionReusableView {
 public:
  CollectionViewCell();
  explicit CollectionViewCell(const Rect& frame);

  const std::shared_ptr<View>& contentView() const { return contentView_; }
  const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
  void setBackgroundView(std::shared_ptr<View> view);
  // Nothing is shown for selection while unset.
  const std::shared_ptr<View>& selectedBackgroundView() const { return selectedBackgroundView_; }
  void setSelectedBackgroundView(std::shared_ptr<View> view);

  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);

 protected:
  void layoutSubviews() override;
  // After selected or highlighted changed.
  virtual void selectionDidChange() {}

 private:
  void updateSelectedBackground();

  std::shared_ptr<View> contentView_;
  std::shared_ptr<View> backgroundView_;
  std::shared_ptr<View> selectedBackgroundView_;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui
