/*
 * Paints a progress capsule whose geometry is worked out anew at each draw. drawRect asks
 * shapesForRect for the rectangles and radii, then paints background, outline, inner outline and
 * fill, later ones over earlier ones. A missing colour leaves its part out, and for the two
 * borders it also gives their space back to the fill.
 */
#include "widgets/ProgressBarView.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"

ui::Path ProgressBarView::capsulePath(const ui::Rect& r, double leftRadius, double rightRadius) {
  ui::Path path;
  // Starts at the middle of the left edge and goes round by the top. A radius of 0 leaves square
  // corners, which gives the unfinished fill its straight right end.
  path.moveTo({r.minX(), r.midY()});
  path.addArcToPoint({r.minX(), r.minY()}, {r.midX(), r.minY()}, leftRadius);
  path.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.midY()}, rightRadius);
  path.addArcToPoint({r.maxX(), r.maxY()}, {r.midX(), r.maxY()}, rightRadius);
  path.addArcToPoint({r.minX(), r.maxY()}, {r.minX(), r.midY()}, leftRadius);
  path.close();
  return path;
}

ui::Color ProgressBarView::defaultBarColor() { return ui::Color::darkGray(); }

ProgressBarView::ProgressBarView(const ui::Rect& frame) : ui::View(frame) {
  setContentMode(ui::ContentMode::Redraw);
  setBackgroundColor(ui::Color::clear());
  setOpaque(false);
}

void ProgressBarView::setProgress(double progress) {
  float value = static_cast<float>(progress);
  // Tested before the clamp, whose comparisons are all false for NaN and would let it through.
  if (std::isnan(value)) {
    value = 1;
  } else {
    value = std::clamp(value, 0.0f, 1.0f);
  }
  progress_ = value;
  setNeedsDisplay();
}

void ProgressBarView::setBarBorderWidth(double width) {
  barBorderWidth_ = width;
  setNeedsDisplay();
}

void ProgressBarView::setBarBorderColor(std::optional<ui::Color> color) {
  barBorderColor_ = color;
  setNeedsDisplay();
}

void ProgressBarView::setBarInnerBorderWidth(double width) {
  barInnerBorderWidth_ = width;
  setNeedsDisplay();
}

void ProgressBarView::setBarInnerBorderColor(std::optional<ui::Color> color) {
  barInnerBorderColor_ = color;
  setNeedsDisplay();
}

void ProgressBarView::setBarFillColor(std::optional<ui::Color> color) {
  barFillColor_ = color;
  setNeedsDisplay();
}

ProgressBarView::Shapes ProgressBarView::shapesForRect(const ui::Rect& rect) const {
  Shapes shapes;
  ui::Rect working = rect;
  if (barBorderColor_ && barBorderWidth_ > 0) {
    // A stroke is centred on its path, so half the width keeps it inside the rectangle. With 200 x
    // 20, border 2 and padding 2, the outline is 198 x 18 and the working area ends up 192 x 12.
    shapes.outline = rect.insetBy(barBorderWidth_ / 2, barBorderWidth_ / 2);
    working = rect.insetBy(barBorderWidth_, barBorderWidth_);
  }
  working = working.insetBy(barInnerPadding_, barInnerPadding_);
  ui::Rect fill;
  if (barInnerBorderColor_ && barInnerBorderWidth_ > 0) {
    ui::Rect inner = working.insetBy(barInnerBorderWidth_ / 2, barInnerBorderWidth_ / 2);
    // Never narrower than it is high, so a low progress still shows a round shape: 190 x 10 at
    // 0.02 would be 3.8 wide and becomes 10.
    inner.size.width = std::max(inner.size.width * progress_, inner.size.height);
    shapes.innerOutline = inner;
    fill = inner.insetBy(barInnerBorderWidth_ / 2, barInnerBorderWidth_ / 2);
  } else {
    fill = working;
    fill.size.width *= progress_;
  }
  shapes.fill = ui::Rect::make(rect.minX() - kFillLeftOverlap, fill.minY(), fill.width(), fill.height());
  shapes.fillLeftRadius = shapes.fill.height() / 2;
  // Progress went through single precision, where 0.98 is stored slightly above 0.98, so setting
  // exactly that value already rounds the end.
  shapes.fillRightRadius = progress_ >= kRoundEndProgress ? shapes.fill.height() / 2 : 0;
  return shapes;
}

void ProgressBarView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
  context.save();
  const Shapes shapes = shapesForRect(rect);
  // The background capsule (the view always has a background colour: clear by default).
  if (barBackgroundColor_) {
    context.setFillColor(*barBackgroundColor_);
    context.fillPath(capsulePath(rect, rect.height() / 2, rect.height() / 2));
  }
  if (shapes.outline) {
    // shapesForRect fills in the outline only when a border colour is set, so the optional holds a
    // value here.
    context.setStrokeColor(*barBorderColor_);
    context.setLineWidth(barBorderWidth_);
    context.strokePath(capsulePath(*shapes.outline, shapes.outline->height() / 2, shapes.outline->height() / 2));
  }
  if (shapes.innerOutline) {
    context.setStrokeColor(*barInnerBorderColor_);
    context.setLineWidth(barInnerBorderWidth_);
    context.strokePath(
        capsulePath(*shapes.innerOutline, shapes.innerOutline->height() / 2, shapes.innerOutline->height() / 2));
  }
  if (barFillColor_) {
    context.setFillColor(*barFillColor_);
    context.fillPath(capsulePath(shapes.fill, shapes.fillLeftRadius, shapes.fillRightRadius));
  }
  context.restore();
}
