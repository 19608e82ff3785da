#pragma once
// The device's main screen: its size in points and the pixels per point. The phone's is
// 320×568 points at scale 2; tests and the desktop shell may configure another.

#include "ui/Geometry.h"

namespace ui {

class Screen {
 public:
  static Screen& main();

  Rect bounds() const { return Rect::make(0, 0, size_.width, size_.height); }
  Size size() const { return size_; }
  void setSize(Size size) { size_ = size; }
  double scale() const { return scale_; }
  void setScale(double scale) { scale_ = scale; }

 private:
  Screen() = default;

  Size size_ = {320, 568};
  double scale_ = 2;
};

}  // namespace ui
