#pragma once
// The device's main screen: its size in points, the pixels per point and its display mode (the
// size in pixels). The phone's is 320×568 points at scale 2, mode 640×1136; tests and the desktop
// shell may configure another.

#include <optional>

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
  // The display mode in pixels (640×960, 640×1136, 750×1334, 1125×2001, 1242×2208 ...); none
  // when the system cannot tell. A setting of the device, independent of the size in points.
  std::optional<Size> currentMode() const { return currentMode_; }
  void setCurrentMode(std::optional<Size> mode) { currentMode_ = mode; }

 private:
  Screen() = default;

  Size size_ = {320, 568};
  double scale_ = 2;
  std::optional<Size> currentMode_ = Size{640, 1136};
};

}  // namespace ui
