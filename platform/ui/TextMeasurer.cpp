/*
 * Builds one layout from the stored label settings and the caller's limit, hands it the text and
 * reads the size back. The two sizeThatFits calls round that size up and answer an empty text
 * themselves; measure returns the layout's fraction untouched.
 */
#include "ui/TextMeasurer.h"

#include <cmath>

#include "ui/AttributedString.h"
#include "ui/Label.h"

namespace ui {

namespace {

// Rounds up, since a box even a fraction narrower than the text could break its line again: 40.2 ×
// 17.5 becomes 41 × 18.
Size wholePoints(Size size) { return Size{std::ceil(size.width), std::ceil(size.height)}; }

}  // namespace

TextMeasurer::TextMeasurer(Font font, int numberOfLines, LineBreakMode mode, TextAlignment alignment)
    : font_(std::move(font)), numberOfLines_(numberOfLines), mode_(mode), alignment_(alignment) {}

TextMeasurer TextMeasurer::forLabel(const Label& label) {
  return TextMeasurer(label.font(), label.numberOfLines(), label.lineBreakMode(), label.textAlignment());
}

TextLayout TextMeasurer::layoutFor(Size limit) const {
  TextLayout layout;
  layout.setFont(font_);
  layout.setAlignment(alignment_);
  layout.setLineBreakMode(mode_);
  layout.setNumberOfLines(numberOfLines_);
  // Zero or a negative side means no limit. sizeThatFits relies on it by passing height 0, so only
  // the line count can cap the lines there.
  layout.setWidth(limit.width > 0 ? limit.width : TextLayout::kUnlimited);
  layout.setHeight(limit.height > 0 ? limit.height : TextLayout::kUnlimited);
  return layout;
}

Size TextMeasurer::sizeThatFits(const std::string& text, double maxWidth) const {
  if (text.empty()) return {0, 0};
  TextLayout layout = layoutFor({maxWidth, 0});
  layout.setText(text);
  return wholePoints(layout.size());
}

Size TextMeasurer::sizeThatFits(const AttributedString& text, double maxWidth) const {
  if (text.string().empty()) return {0, 0};
  TextLayout layout = layoutFor({maxWidth, 0});
  layout.setAttributedText(text);
  return wholePoints(layout.size());
}

Size TextMeasurer::measure(const std::string& text, Size limit) const {
  TextLayout layout = layoutFor(limit);
  layout.setText(text);
  return layout.size();
}

}  // namespace ui
