#pragma once
// A button with a square image on its left half and a label right of it.

#include <memory>

#include "ui/Button.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class TIButton : public ui::Button {
 public:
  explicit TIButton(const ui::Rect& frame = {});
  ~TIButton() override;

  const std::shared_ptr<ui::ImageView>& s_image() const { return s_image_; }
  const std::shared_ptr<ui::Label>& s_titleLable() const { return s_titleLable_; }
  void adjustImage(const ui::Rect& frame);
  void adjustTitleLable(const ui::Rect& frame);

 private:
  std::shared_ptr<ui::ImageView> s_image_;
  std::shared_ptr<ui::Label> s_titleLable_;
};
