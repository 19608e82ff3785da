/*
 * Draws a row of segments and lets a touch pick one of them. The segment list is the base for
 * everything: rectForSegment turns it into boxes, and both hit testing and drawing use those
 * boxes, so what is seen and what is touched agree. Tracking moves a highlight under the finger,
 * and the release turns it into a selection and sends ValueChanged; changes made in code send no
 * event. Drawing has two looks, a bordered one and an underlined one that the title and indicator
 * styling setters switch on. In momentary mode the chosen index is recorded but not drawn as
 * selected.
 */
#include "ui/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/TextLayout.h"
#include "ui/Touch.h"

namespace ui {

SegmentedControl::SegmentedControl() : SegmentedControl(Rect{}) {}

SegmentedControl::SegmentedControl(const Rect& frame) : Control(frame) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
}

SegmentedControl::SegmentedControl(const std::vector<std::string>& titles) : SegmentedControl(Rect{}) {
  for (const auto& title : titles) {
    Segment segment;
    segment.title = title;
    segments_.push_back(std::move(segment));
  }
  // The size depends on the titles, so it is taken after they have been added.
  setFrame({{0, 0}, sizeThatFits({})});
}

SegmentedControl::~SegmentedControl() {
  // The timer's callback captures this, so it must not fire after the control is gone.
  if (flashTimer_) flashTimer_->invalidate();
}

void SegmentedControl::insertSegmentWithTitle(std::string title, size_t index, bool animated) {
  // An index past the end appends.
  index = std::min(index, segments_.size());
  Segment segment;
  segment.title = std::move(title);
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
  // Keeps the same segment selected as it shifts right. With 1 selected, inserting at 0 or 1 makes
  // it 2, while inserting at 2 leaves it at 1.
  if (selectedIndex_ >= static_cast<int64_t>(index)) ++selectedIndex_;
  setNeedsDisplay();
}

void SegmentedControl::insertSegmentWithImage(std::shared_ptr<Image> image, size_t index, bool animated) {
  index = std::min(index, segments_.size());
  Segment segment;
  segment.image = std::move(image);
  segments_.insert(segments_.begin() + static_cast<std::ptrdiff_t>(index), std::move(segment));
  if (selectedIndex_ >= static_cast<int64_t>(index)) ++selectedIndex_;
  setNeedsDisplay();
}

void SegmentedControl::removeSegment(size_t index, bool animated) {
  if (index >= segments_.size()) return;
  segments_.erase(segments_.begin() + static_cast<std::ptrdiff_t>(index));
  // Removing the selected segment clears the selection; removing one before it shifts the index
  // down. With 2 selected, removing 0 makes it 1.
  if (selectedIndex_ == static_cast<int64_t>(index)) {
    selectedIndex_ = kNoSegment;
  } else if (selectedIndex_ > static_cast<int64_t>(index)) {
    --selectedIndex_;
  }
  setNeedsDisplay();
}

void SegmentedControl::removeAllSegments() {
  segments_.clear();
  selectedIndex_ = kNoSegment;
  setNeedsDisplay();
}

void SegmentedControl::setTitle(std::string title, size_t segment) {
  if (segment >= segments_.size()) return;
  segments_[segment].title = std::move(title);
  // A segment shows a title or an image, not both. Measuring and drawing look at the title first,
  // so setImage has to clear the title for its image to appear.
  segments_[segment].image.reset();
  setNeedsDisplay();
}

std::optional<std::string> SegmentedControl::titleForSegment(size_t segment) const {
  // Empty both for an index out of range and for a segment that shows an image.
  return segment < segments_.size() ? segments_[segment].title : std::nullopt;
}

void SegmentedControl::setImage(std::shared_ptr<Image> image, size_t segment) {
  if (segment >= segments_.size()) return;
  segments_[segment].image = std::move(image);
  segments_[segment].title.reset();
  setNeedsDisplay();
}

std::shared_ptr<Image> SegmentedControl::imageForSegment(size_t segment) const {
  return segment < segments_.size() ? segments_[segment].image : nullptr;
}

void SegmentedControl::setEnabled(bool enabled, size_t segment) {
  if (segment >= segments_.size()) return;
  // A disabled segment is drawn fainter and ignores touches, but a selection already on it stays.
  segments_[segment].enabled = enabled;
  setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegment(size_t segment) const {
  return segment < segments_.size() && segments_[segment].enabled;
}

void SegmentedControl::setWidth(double width, size_t segment) {
  if (segment >= segments_.size()) return;
  // Zero means flexible: the segment shares the space the fixed ones leave. Negative widths count
  // as zero.
  segments_[segment].width = std::max(0.0, width);
  setNeedsDisplay();
}

double SegmentedControl::widthForSegment(size_t segment) const {
  return segment < segments_.size() ? segments_[segment].width : 0;
}

void SegmentedControl::setSelectedSegmentIndex(int64_t index) {
  // An index outside the list clears the selection. Disabled segments can be selected this way,
  // though not by touch.
  if (index < kNoSegment || index >= static_cast<int64_t>(segments_.size())) index = kNoSegment;
  selectedIndex_ = index;
  setNeedsDisplay();
}

void SegmentedControl::setFont(Font font) {
  font_ = std::move(font);
  // Overwrites a selected font set earlier through setTitleFont, and unlike that method keeps the
  // current look.
  selectedFont_ = font_;
  setNeedsDisplay();
}

Rect SegmentedControl::rectForSegment(size_t segment) const {
  if (segment >= segments_.size()) return Rect::null();
  double fixed = 0;
  size_t flexible = 0;
  for (const auto& s : segments_) {
    if (s.width > 0) {
      fixed += s.width;
    } else {
      ++flexible;
    }
  }
  // Flexible segments split what the fixed ones leave. In a 320 wide control with widths 100, 0
  // and 0 the share is 110, so the last segment starts at 210. If the fixed widths exceed the
  // bounds, the share is 0 and the fixed segments run past the edge.
  double share = flexible ? std::max(0.0, bounds().width() - fixed) / static_cast<double>(flexible) : 0;
  double x = 0;
  for (size_t i = 0; i < segment; ++i) x += segments_[i].width > 0 ? segments_[i].width : share;
  double width = segments_[segment].width > 0 ? segments_[segment].width : share;
  return Rect::make(x, 0, width, bounds().height());
}

int64_t SegmentedControl::segmentAtPoint(Point point) const {
  if (point.y < 0 || point.y >= bounds().height()) return kNoSegment;
  for (size_t i = 0; i < segments_.size(); ++i) {
    Rect rect = rectForSegment(i);
    // The right edge is excluded, so a point on a shared border belongs to the segment on its
    // right, and a segment of width 0 is never hit.
    if (point.x >= rect.minX() && point.x < rect.maxX()) return static_cast<int64_t>(i);
  }
  return kNoSegment;
}

Size SegmentedControl::sizeThatFits(Size size) const {
  double widest = 0;
  for (const auto& s : segments_) {
    double w = s.title ? TextLayout::measure(*s.title, font_).width : (s.image ? s.image->size().width : 0);
    // All segments get room for the widest. Titles measuring 41.3 and 30 give 42 + 20 = 62, hence
    // a total of 124 by 29. A fixed width is taken without padding, and the size passed in plays
    // no part.
    widest = std::max(widest, s.width > 0 ? s.width : std::ceil(w) + 20);
  }
  return {widest * static_cast<double>(segments_.size()), 29};
}

void SegmentedControl::setHighlightedSegment(int64_t index) {
  // continueTracking calls this on each move, so a redraw is asked for just when the finger
  // reaches another segment.
  if (highlightedIndex_ == index) return;
  highlightedIndex_ = index;
  setNeedsDisplay();
}

bool SegmentedControl::beginTracking(const Touch& touch, const Event& event) {
  int64_t index = segmentAtPoint(touch.locationInView(this));
  if (index == kNoSegment || !segments_[static_cast<size_t>(index)].enabled) return false;
  setHighlightedSegment(index);
  return true;
}

bool SegmentedControl::continueTracking(const Touch& touch, const Event& event) {
  int64_t index = segmentAtPoint(touch.locationInView(this));
  // Over a disabled segment or outside the control the highlight goes out, but tracking continues,
  // so sliding back lights a segment again.
  if (index != kNoSegment && !segments_[static_cast<size_t>(index)].enabled) index = kNoSegment;
  setHighlightedSegment(index);
  return true;
}

void SegmentedControl::endTracking(const Touch* touch, const Event* event) {
  // The segment under the finger at release counts, not the one where the touch began. Without a
  // touch it is treated as a release outside.
  int64_t index = touch ? segmentAtPoint(touch->locationInView(this)) : kNoSegment;
  bool valid = index != kNoSegment && segments_[static_cast<size_t>(index)].enabled;
  // A valid momentary tap keeps its highlight here, because the timer below ends it.
  if (!momentary_ || !valid) setHighlightedSegment(kNoSegment);
  if (!valid) return;
  if (momentary_) {
    // The tapped segment flashes; the control keeps no lasting selection to show.
    selectedIndex_ = index;
    // Stops the timer of an earlier tap, which would otherwise cut this flash short.
    if (flashTimer_) flashTimer_->invalidate();
    flashTimer_ = base::Timer::scheduled(kMomentaryFlash, false, [this](base::Timer&) {
      setHighlightedSegment(kNoSegment);
    });
    // Sent on each valid tap, even on the same segment again. The index is set beforehand so that
    // handlers can read it.
    sendActionsForControlEvents(ControlEvents::ValueChanged);
    return;
  }
  // Outside momentary mode, tapping the selected segment again is no change and sends nothing.
  if (index == selectedIndex_) return;
  selectedIndex_ = index;
  setNeedsDisplay();
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void SegmentedControl::cancelTracking(const Event* event) { setHighlightedSegment(kNoSegment); }

void SegmentedControl::setTitleColor(Color color, bool selected) {
  (selected ? selectedTitleColor_ : titleColor_) = color;
  // Switches to the underlined look, as the styling setters below also do. None of them switches
  // back.
  underlined_ = true;
  setNeedsDisplay();
}

void SegmentedControl::setTitleFont(Font font, bool selected) {
  if (selected) {
    selectedFont_ = std::move(font);
  } else {
    font_ = std::move(font);
  }
  underlined_ = true;
  setNeedsDisplay();
}

void SegmentedControl::setSelectionIndicatorColor(Color color) {
  indicatorColor_ = color;
  underlined_ = true;
  setNeedsDisplay();
}

void SegmentedControl::setSelectionIndicatorHeight(double height) {
  // A height of 0 leaves the indicator out; negative values become 0.
  indicatorHeight_ = std::max(0.0, height);
  underlined_ = true;
  setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentBackgroundColor(Color color) {
  selectedBackground_ = color;
  underlined_ = true;
  setNeedsDisplay();
}

void SegmentedControl::drawRect(GraphicsContext& context, const Rect& rect) {
  if (underlined_) {
    context.setAlpha(isEnabled() ? 1 : 0.4);
    for (size_t i = 0; i < segments_.size(); ++i) {
      const Rect box = rectForSegment(i);
      // In momentary mode selectedIndex_ still holds the last tap, so it must be ruled out here.
      const bool selected = !momentary_ && static_cast<int64_t>(i) == selectedIndex_;
      if (selected && selectedBackground_) {
        context.setFillColor(*selectedBackground_);
        context.fillRect(box);
      }
      const Segment& segment = segments_[i];
      // A title colour that was not set falls back to the tint.
      Color color = (selected ? selectedTitleColor_ : titleColor_).value_or(tintColor());
      if (!segment.enabled) color = color.withAlpha(0.4);
      if (segment.title) {
        TextLayout layout(*segment.title, selected ? selectedFont_ : font_);
        layout.setTextColor(color);
        layout.setNumberOfLines(1);
        layout.setLineBreakMode(LineBreakMode::TruncateTail);
        // Leaves 4 on either side: a box 110 wide gives 102 for the text. The lower limit of 1
        // keeps the layout width positive in very narrow boxes.
        layout.setWidth(std::max(1.0, box.width() - 8));
        layout.setAlignment(TextAlignment::Center);
        const Size size = layout.size();
        context.drawTextLayout(layout, {box.x() + 4, box.y() + std::round((box.height() - size.height) / 2)});
      } else if (segment.image) {
        const Size size = segment.image->size();
        context.drawImageAtPoint(*segment.image, {box.midX() - size.width / 2, box.midY() - size.height / 2});
      }
      // Drawn last so that it lies over the background and title. In a box 29 high an indicator of
      // 2 covers 27 to 29.
      if (selected && indicatorHeight_ > 0) {
        context.setFillColor(indicatorColor_.value_or(tintColor()));
        context.fillRect(Rect::make(box.x(), box.maxY() - indicatorHeight_, box.width(), indicatorHeight_));
      }
    }
    return;
  }
  Color tint = tintColor();
  double alpha = isEnabled() ? 1 : 0.4;
  context.setAlpha(alpha);
  context.setLineWidth(1);
  context.setStrokeColor(tint);
  for (size_t i = 0; i < segments_.size(); ++i) {
    Rect box = rectForSegment(i);
    bool selected = !momentary_ && static_cast<int64_t>(i) == selectedIndex_;
    bool highlighted = static_cast<int64_t>(i) == highlightedIndex_;
    if (selected || highlighted) {
      // Selection wins over highlight: a segment that is both gets the solid tint, not the faint
      // one.
      context.setFillColor(selected ? tint : tint.withAlpha(0.2));
      context.fillRect(box);
    }
    // A stroke is centred on its path, so moving in by half the line width keeps it inside the
    // box. For a box from 0 to 110 the side lines cover 0 to 1 and 109 to 110.
    context.strokeRect(box.insetBy(0.5, 0.5));
    const Segment& segment = segments_[i];
    Color color = selected ? Color::whiteColor() : tint;
    if (!segment.enabled) color = color.withAlpha(0.4);
    if (segment.title) {
      // This look uses one font for all titles; selectedFont_ matters in the underlined look.
      TextLayout layout(*segment.title, font_);
      layout.setTextColor(color);
      layout.setNumberOfLines(1);
      layout.setLineBreakMode(LineBreakMode::TruncateTail);
      layout.setWidth(std::max(1.0, box.width() - 8));
      layout.setAlignment(TextAlignment::Center);
      Size size = layout.size();
      // Centred vertically at a whole offset: text 17 high in a box of 29 starts 6 below the top.
      context.drawTextLayout(layout, {box.x() + 4, box.y() + std::round((box.height() - size.height) / 2)});
    } else if (segment.image) {
      Size size = segment.image->size();
      // Images keep their own size and are centred, so one larger than its box reaches beyond it.
      context.drawImageAtPoint(*segment.image, {box.midX() - size.width / 2, box.midY() - size.height / 2});
    }
  }
}

}  // namespace ui
