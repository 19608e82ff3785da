#pragma once
// The segmented weight bar of a teammate profile: a dark track in seven equal segments and an
// orange part that fills value × the bar's width from the left (unbounded: above 1 it runs past
// the right end, 0 or less leaves it without width).

#include <memory>

#include "ui/View.h"

class BarView : public ui::View {
 public:
  explicit BarView(const ui::Rect& frame);

  float value() const { return value_; }
  void setValue(float value);

  const std::shared_ptr<ui::View>& colorView() const { return colorView_; }

 private:
  std::shared_ptr<ui::View> colorView_;
  float value_ = 0;
};
