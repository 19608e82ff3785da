/*
 * Paints a prepared RichTextLayout and turns touches on its highlighted ranges into a pressed fill
 * and a tap. A touch that begins on a highlight records the layout and the range; moving shows or
 * hides the fill, and lifting hit-tests once more before calling the tap action. Drawing,
 * hit-testing and the tap rectangle share textOrigin(), so what is painted and what can be touched
 * stay aligned.
 */
#include "ui/RichTextLabel.h"

#include <algorithm>

#include "ui/GraphicsContext.h"
#include "ui/Touch.h"

namespace ui {

RichTextLabel::RichTextLabel() : RichTextLabel(Rect{}) {}

RichTextLabel::RichTextLabel(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(true);
  setBackgroundColor(Color::clear());
}

// A pressed range indexes the old layout's text, so it goes. The tracked press stays recorded:
// touchesEnded() then sees that the layouts differ and ends without a tap.
void RichTextLabel::setTextLayout(std::shared_ptr<const RichTextLayout> layout) {
  textLayout_ = std::move(layout);
  pressedRange_.reset();
  setNeedsDisplay();
}

void RichTextLabel::setTextVerticalAlignment(TextVerticalAlignment alignment) {
  textVerticalAlignment_ = alignment;
  setNeedsDisplay();
}

// Free height of 60 (a label of 100, text of 40) starts centred text at 30 and bottom text at 60,
// plus the lines' offset. Text taller than the label makes it negative; the clamp then keeps the
// top in view and lets the text overflow below.
Point RichTextLabel::textOrigin() const {
  if (!textLayout_) return Point{0, 0};
  const double free = bounds().size.height - textLayout_->textBoundingSize().height;
  // The layout's lines may start below its top (a line rule's top padding).
  const double lines = textLayout_->linesOffset();
  switch (textVerticalAlignment_) {
    case TextVerticalAlignment::Top:
      return Point{0, lines};
    case TextVerticalAlignment::Center:
      return Point{0, std::max(0.0, free / 2) + lines};
    case TextVerticalAlignment::Bottom:
      return Point{0, std::max(0.0, free) + lines};
  }
  return Point{0, lines};
}

// The result points into the current layout's highlights, so it must not outlive that layout.
// Where ranges overlap, the first in the list wins.
const RichTextLayout::HighlightRange* RichTextLabel::highlightAtPoint(Point point) const {
  if (!textLayout_ || textLayout_->highlights().empty()) return nullptr;
  const Point origin = textOrigin();
  const auto index = textLayout_->textLayout().characterIndexAtPoint({point.x - origin.x, point.y - origin.y});
  if (!index) return nullptr;
  return textLayout_->highlightAt(*index);
}

Size RichTextLabel::sizeThatFits(Size) const {
  if (!textLayout_) return Size{0, 0};
  return textLayout_->textBoundingSize();
}

// Returning early on an unchanged range spares a repaint on each small finger movement.
void RichTextLabel::setPressed(std::optional<TextRange> range) {
  if (pressedRange_ == range) return;
  pressedRange_ = range;
  setNeedsDisplay();
}

void RichTextLabel::touchesBegan(const TouchSet& touches, const Event& event) {
  const auto* hit = touches.empty() ? nullptr : highlightAtPoint(touches.front()->locationInView(this));
  if (!hit) {
    pressedLayout_.reset();
    trackedRange_.reset();
    setPressed(std::nullopt);
    View::touchesBegan(touches, event);
    return;
  }
  pressedLayout_ = textLayout_;
  trackedRange_ = hit->range;
  setPressed(hit->range);
}

void RichTextLabel::touchesMoved(const TouchSet& touches, const Event& event) {
  if (!pressedLayout_) {
    View::touchesMoved(touches, event);
    return;
  }
  // The fill shows only while the finger stays on the range it went down on.
  const auto* hit = touches.empty() ? nullptr : highlightAtPoint(touches.front()->locationInView(this));
  // Layouts are compared as well as ranges, since equal indexes in another layout may cover other
  // text.
  const bool inside = hit && pressedLayout_ == textLayout_ && trackedRange_ && hit->range == *trackedRange_;
  setPressed(inside ? trackedRange_ : std::nullopt);
}

void RichTextLabel::touchesEnded(const TouchSet& touches, const Event& event) {
  // The press is cleared before the action runs, so the action finds the label already at rest.
  auto pressedLayout = std::move(pressedLayout_);
  pressedLayout_.reset();
  const auto tracked = trackedRange_;
  trackedRange_.reset();
  setPressed(std::nullopt);
  if (!pressedLayout) {
    View::touchesEnded(touches, event);
    return;
  }
  // From here on the touch was the label's own, so it is not passed on even when no tap results.
  if (pressedLayout != textLayout_ || !tracked || touches.empty()) return;
  const auto* hit = highlightAtPoint(touches.front()->locationInView(this));
  if (!hit || hit->range != *tracked || !highlightTapAction_) return;
  Rect rect = textLayout_->textLayout().boundingRectForRange(hit->range);
  const Point origin = textOrigin();
  rect.origin.x += origin.x;
  rect.origin.y += origin.y;
  // The action may replace the layout or drop the label: it gets its own hold on the layout.
  const TextRange range = hit->range;
  highlightTapAction_(*this, *pressedLayout, range, rect);
}

void RichTextLabel::touchesCancelled(const TouchSet& touches, const Event& event) {
  // Noted before the reset, which would lose whose touch it was.
  const bool mine = pressedLayout_ != nullptr;
  pressedLayout_.reset();
  trackedRange_.reset();
  setPressed(std::nullopt);
  if (!mine) View::touchesCancelled(touches, event);
}

void RichTextLabel::drawRect(GraphicsContext& context, const Rect&) {
  if (!textLayout_) return;
  const Point origin = textOrigin();
  if (pressedRange_) {
    if (const auto* pressed = textLayout_->highlightAt(pressedRange_->location);
        pressed && pressed->highlight.backgroundColor) {
      const EdgeInsets& inset = pressed->highlight.borderInsets;
      context.setFillColor(*pressed->highlight.backgroundColor);
      // The fills go down before the text, which is drawn over them. With left and right insets of
      // -2, a rectangle at x 10 and 50 wide becomes one at x 8 and 54 wide.
      for (Rect line : textLayout_->textLayout().rectsForRange(*pressedRange_)) {
        line.origin.x += origin.x + inset.left;
        line.origin.y += origin.y + inset.top;
        line.size.width -= inset.left + inset.right;
        line.size.height -= inset.top + inset.bottom;
        context.fillRect(line);
      }
    }
  }
  context.drawTextLayout(textLayout_->textLayout(), origin);
}

}  // namespace ui
