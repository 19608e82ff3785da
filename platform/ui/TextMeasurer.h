#pragma once
// Measures texts as a label of the same settings measures them, on any thread. Each call lays its
// text out in a layout of its own and keeps nothing, so one measurer may serve a background
// computation of row heights and the main thread at the same time without a lock.

#include <string>

#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextLayout.h"

namespace ui {

class AttributedString;
class Label;

class TextMeasurer {
 public:
  explicit TextMeasurer(Font font = Font::systemFont(17), int numberOfLines = 0,
                        LineBreakMode mode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);
  // The settings of a label (read on the main thread; the measurer is then free of it).
  static TextMeasurer forLabel(const Label& label);

  const Font& font() const { return font_; }
  int numberOfLines() const { return numberOfLines_; }
  LineBreakMode lineBreakMode() const { return mode_; }

  // What such a label answers to sizeThatFits for this text within the width (kUnlimited or 0
  // for none): whole points; an empty text is 0 × 0.
  Size sizeThatFits(const std::string& text, double maxWidth) const;
  Size sizeThatFits(const AttributedString& text, double maxWidth) const;
  // The exact size of the kept lines within a box (either side may be kUnlimited).
  Size measure(const std::string& text, Size limit) const;

 private:
  TextLayout layoutFor(Size limit) const;

  Font font_;
  int numberOfLines_;
  LineBreakMode mode_;
  TextAlignment alignment_;
};

}  // namespace ui
