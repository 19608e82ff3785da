#pragma once
// One interest tag of the tag step: its name centred over a card picture, black on "card_show",
// white on "card_click" once chosen.

#include <memory>

#include "ui/CollectionViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class CardCell : public ui::CollectionViewCell {
 public:
  explicit CardCell(const ui::Rect& frame = ui::Rect::make(0, 0, 88, 30));
  ~CardCell() override;

  // The chosen or the normal look.
  void setChosen(bool chosen);
  bool chosen() const { return chosen_; }

  const std::shared_ptr<ui::ImageView>& bgImgView() const { return bgImgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  bool chosen_ = false;
  std::shared_ptr<ui::ImageView> bgImgView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
