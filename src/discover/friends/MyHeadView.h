#pragma once
// The header of the address-book list's second section: a light grey band with a title.

#include <memory>

#include "ui/View.h"

namespace ui {
class Label;
}  // namespace ui

class MyHeadView : public ui::View {
 public:
  static constexpr double kHeight = 35;

  explicit MyHeadView(const ui::Rect& frame);

  const std::shared_ptr<ui::Label>& titleL() const { return titleL_; }

 private:
  std::shared_ptr<ui::Label> titleL_;
};
