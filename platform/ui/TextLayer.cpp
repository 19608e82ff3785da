/*
 * Holds a layer's text and the settings that shape it, and paints that text clipped to the bounds.
 * Setters announce a change with willChangeValue before writing the field, then drop the kept
 * layout; the colour alone is patched into it instead. Painting builds a layout from the fields
 * through makeLayout when none is kept or the bounds' size differs, and reuses it otherwise.
 * Colour and font size can also be read, set and implicitly animated by key.
 */
#include "ui/TextLayer.h"

#include <algorithm>

#include "ui/GraphicsContext.h"
#include "ui/TextLayout.h"

namespace ui {

std::string TextLayer::string() const {
  return attributedString_ ? attributedString_->string() : string_;
}

void TextLayer::setString(std::string text) {
  // Announced while the old text is still in place. Plain and attributed text replace each other,
  // so at most one of them is held.
  willChangeValue("string", {});
  string_ = std::move(text);
  attributedString_.reset();
  layoutDidChange();
}

void TextLayer::setAttributedString(AttributedString text) {
  willChangeValue("string", {});
  attributedString_ = std::move(text);
  string_.clear();
  layoutDidChange();
}

void TextLayer::setFont(Font font) {
  willChangeValue("font", {});
  font_ = std::move(font);
  layoutDidChange();
}

void TextLayer::setFontSize(double size) {
  // The old size goes along with the announcement, as this key can be animated.
  willChangeValue("fontSize", fontSize_);
  fontSize_ = size;
  layoutDidChange();
}

void TextLayer::setForegroundColor(Color color) {
  willChangeValue("foregroundColor", foregroundColor_);
  foregroundColor_ = color;
  if (paintedLayout_) paintedLayout_->setTextColor(color);  // the lines stay where they are
}

void TextLayer::setAlignment(TextAlignment alignment) {
  willChangeValue("alignment", {});
  alignment_ = alignment;
  layoutDidChange();
}

void TextLayer::setWrapped(bool wrapped) {
  willChangeValue("wrapped", {});
  wrapped_ = wrapped;
  layoutDidChange();
}

void TextLayer::setTruncation(TextTruncation truncation) {
  willChangeValue("truncation", {});
  truncation_ = truncation;
  layoutDidChange();
}

TextLayout TextLayer::makeLayout() const {
  TextLayout layout;
  layout.setFont(font_.withSize(fontSize_));
  layout.setTextColor(foregroundColor_);
  if (attributedString_) {
    layout.setAttributedText(*attributedString_);
  } else {
    layout.setText(string_);
  }
  layout.setAlignment(alignment_);
  const Size size = bounds().size;
  switch (truncation_) {
    case TextTruncation::None:
      layout.setLineBreakMode(wrapped_ ? LineBreakMode::WordWrap : LineBreakMode::Clip);
      break;
    case TextTruncation::Start:
      layout.setLineBreakMode(LineBreakMode::TruncateHead);
      break;
    case TextTruncation::End:
      layout.setLineBreakMode(LineBreakMode::TruncateTail);
      break;
    case TextTruncation::Middle:
      layout.setLineBreakMode(LineBreakMode::TruncateMiddle);
      break;
  }
  // Negative sizes become 0, which TextLayout takes as no limit.
  if (wrapped_) {
    layout.setWidth(std::max(size.width, 0.0));
    layout.setHeight(std::max(size.height, 0.0));
  } else if (truncation_ != TextTruncation::None) {
    layout.setWidth(std::max(size.width, 0.0));
    layout.setNumberOfLines(1);
  } else {
    // One line per paragraph; a width only to align the lines within.
    const double lineWidth = layout.singleLineWidth();
    // In 100-point bounds a 240-point line gets the width 240, stays whole and is cut by the clip
    // at painting; in 300-point bounds the width is 300 and a centred line has 30 points on either
    // side.
    layout.setWidth(std::max(size.width, lineWidth));
  }
  return layout;
}

LayerValue TextLayer::valueForKey(std::string_view key) const {
  if (key == "foregroundColor") return foregroundColor_;
  if (key == "fontSize") return fontSize_;
  return Layer::valueForKey(key);
}

void TextLayer::setValueForKey(std::string_view key, const LayerValue& value) {
  if (key == "foregroundColor") {
    // A value of another type is ignored and the property keeps what it had.
    if (const Color* c = std::get_if<Color>(&value)) setForegroundColor(*c);
  } else if (key == "fontSize") {
    if (const double* d = std::get_if<double>(&value)) setFontSize(*d);
  } else {
    Layer::setValueForKey(key, value);
  }
}

bool TextLayer::implicitlyAnimatesKey(std::string_view key) const {
  return key == "foregroundColor" || key == "fontSize" || Layer::implicitlyAnimatesKey(key);
}

// Writes the fields directly, so the copy announces no changes. The kept layout is left out; the
// copy makes its own when it first paints.
void TextLayer::copyPropertiesTo(TextLayer& copy) const {
  Layer::copyPropertiesTo(copy);
  copy.string_ = string_;
  copy.attributedString_ = attributedString_;
  copy.font_ = font_;
  copy.fontSize_ = fontSize_;
  copy.foregroundColor_ = foregroundColor_;
  copy.alignment_ = alignment_;
  copy.wrapped_ = wrapped_;
  copy.truncation_ = truncation_;
}

std::shared_ptr<Layer> TextLayer::makeCopy() const {
  auto copy = std::make_shared<TextLayer>();
  copyPropertiesTo(*copy);
  return copy;
}

void TextLayer::drawInContext(GraphicsContext& context) {
  Layer::drawInContext(context);
  if ((attributedString_ ? attributedString_->string() : string_).empty()) return;
  const Rect box = bounds();
  // Only the size decides: a moved origin is applied at drawing and needs no new layout.
  if (!paintedLayout_ || paintedSize_ != box.size) {
    paintedLayout_ = makeLayout();
    paintedSize_ = box.size;
  }
  // The text stays inside the bounds, as a layer's own contents do.
  context.save();
  context.clipToRect(box);
  paintedLayout_->draw(context, box.origin);
  context.restore();
}

}  // namespace ui
