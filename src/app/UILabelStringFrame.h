#pragma once
// The size a label's text needs in the label's font within a bounding size.

namespace ui {
class Label;
struct Size;
}  // namespace ui

class UILabelStringFrame {
 public:
  // Measured as NSStringStringFrame measures the label's text in its font.
  static ui::Size boundingRectWithSize(const ui::Label& label, ui::Size size);
};
