/*
 * Measures and paints text by building a TextLayout from the label's settings. sizeThatFits()
 * builds a temporary one, while drawRect() keeps its own and reuses it until a setter drops it or
 * the bounds change size. Setters that can change the lines go through textDidChange(); those for
 * colours and shadow only ask for a repaint.
 */
#include "ui/Label.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"

namespace ui {

Label::Label() : Label(Rect{}) {}

Label::Label(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setOpaque(false);
  setContentMode(ContentMode::Redraw);
}

void Label::textDidChange() {
  paintedLayout_.reset();
  setNeedsDisplay();
  setNeedsLayout();
}

void Label::setText(std::string text) {
  text_ = std::move(text);
  attributedText_.reset();
  textDidChange();
}

void Label::setAttributedText(AttributedString text) {
  // The plain string is kept beside the attributed one, so the checks for empty text work for
  // both; it is read before the text is moved away.
  text_ = text.string();
  attributedText_ = std::move(text);
  textDidChange();
}

void Label::setFont(Font font) {
  font_ = std::move(font);
  textDidChange();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjustsFontSizeToFitWidth_ = adjusts;
  textDidChange();
}

void Label::setMinimumScaleFactor(double factor) {
  minimumScaleFactor_ = std::clamp(factor, 0.0, 1.0);
  textDidChange();
}

Font Label::fittedFont() const {
  // Shrinking applies to one-line labels only. With a 17-point font and a factor of 0.5 the lower
  // bound is 8.5 points, and each candidate font is measured without a width limit to get the
  // text's natural width.
  if (!adjustsFontSizeToFitWidth_ || numberOfLines_ != 1 || text_.empty()) return font_;
  return TextLayout::fontShrunkToFit(font_, bounds().width(), font_.pointSize() * minimumScaleFactor_,
                                     [this](const Font& font) { return makeLayout(Size{}, font).size().width; });
}

void Label::setTextColor(Color color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  textAlignment_ = alignment;
  // The kept layout has the old alignment built in and must go, but the text's size stays the
  // same, so no layout pass is requested.
  paintedLayout_.reset();
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  numberOfLines_ = std::max(lines, 0);
  textDidChange();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  textDidChange();
}

void Label::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
  highlightedTextColor_ = color;
  setNeedsDisplay();
}

void Label::setEnabled(bool enabled) {
  enabled_ = enabled;
  setNeedsDisplay();
}

void Label::setShadowColor(std::optional<Color> color) {
  shadowColor_ = color;
  setNeedsDisplay();
}

void Label::setShadowOffset(Size offset) {
  shadowOffset_ = offset;
  setNeedsDisplay();
}

Color Label::currentTextColor() const {
  // Disabled wins over highlighted.
  if (!enabled_) return Color::gray();
  if (highlighted_ && highlightedTextColor_) return *highlightedTextColor_;
  return textColor_;
}

TextLayout Label::makeLayout(Size limit, const Font& font) const {
  TextLayout layout;
  layout.setFont(font);
  layout.setTextColor(currentTextColor());
  if (attributedText_) {
    layout.setAttributedText(*attributedText_);
  } else {
    layout.setText(text_);
  }
  layout.setAlignment(textAlignment_);
  layout.setLineBreakMode(lineBreakMode_);
  layout.setNumberOfLines(numberOfLines_);
  layout.setWidth(limit.width > 0 ? limit.width : TextLayout::kUnlimited);
  layout.setHeight(limit.height > 0 ? limit.height : TextLayout::kUnlimited);
  return layout;
}

Size Label::sizeThatFits(Size size) const {
  if (text_.empty()) return {0, 0};
  // The given height is ignored, so the answer can be taller than asked for. The label's full font
  // is measured, not the fitted one; a text of 40.2 by 20.1 points gives 41 by 21.
  const Size measured = makeLayout(Size{size.width, 0}, font_).size();
  return Size{std::ceil(measured.width), std::ceil(measured.height)};
}

void Label::drawRect(GraphicsContext& context, const Rect&) {
  if (text_.empty()) return;
  const Rect box = bounds();
  // The size is compared here because a change of bounds does not pass through the setters that
  // drop the layout.
  if (!paintedLayout_ || paintedSize_ != box.size) {
    paintedLayout_ = makeLayout(box.size, fittedFont());
    paintedSize_ = box.size;
  }
  TextLayout& layout = *paintedLayout_;
  layout.setTextColor(currentTextColor());  // a colour change keeps the lines
  // A text 20 points high in a 44-point label starts 12 points down.
  const Size textSize = layout.size();
  // The lines sit in the middle of the label's height.
  const Point origin{box.x(), box.y() + (box.height() - textSize.height) / 2};
  // Saving and restoring keeps the shadow from reaching whatever is drawn after the label.
  context.save();
  if (shadowColor_) context.setShadow(shadowOffset_, 0, *shadowColor_);
  layout.draw(context, origin);
  context.restore();
}

}  // namespace ui
