#pragma once
// One tag of the tag grids (team forms, team-push tags): a full-cell button with the tag
// pictures and a centred title over it; a tap goes to the delegate with the cell.

#include <memory>

#include "ui/CollectionViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class TagCell;

// The owner of tag cells.
class TagOnCLicklDelegate {
 public:
  virtual ~TagOnCLicklDelegate() = default;
  virtual void tagOnClick(TagCell& cell) {}
};

class TagCell : public ui::CollectionViewCell {
 public:
  static constexpr double kTitleFontSize = 13;

  TagCell();
  explicit TagCell(const ui::Rect& frame);

  // Not owned: the owner clears it before it goes.
  TagOnCLicklDelegate* delegate() const { return delegate_; }
  void setDelegate(TagOnCLicklDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::Button>& bgImgView() const { return bgImgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

  // The button's touch-up inside.
  void tagBtnAction();

 protected:
  void layoutSubviews() override;

 private:
  void build();

  TagOnCLicklDelegate* delegate_ = nullptr;
  std::shared_ptr<ui::Button> bgImgView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
