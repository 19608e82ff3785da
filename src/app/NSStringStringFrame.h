#pragma once
// The size a text needs on one or more lines within a bounding size, for sizing toasts, pop-ups,
// cards and message cells.

#include <string>

namespace ui {
class Font;
struct Size;
}  // namespace ui

class NSStringStringFrame {
 public:
  // From system version 7 on: wrapped by words with the last visible line truncated; before it:
  // wrapped at any character. Only whole lines that fit the height count. Not rounded.
  static ui::Size boundingRectWithSize(const std::string& text, ui::Size size, const ui::Font& font);
};
