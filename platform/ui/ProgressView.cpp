/*
 * Draws progress as one child view whose width is the progress fraction of the view's own width,
 * over a background that serves as the track. Progress changes and layout passes both take the
 * bar's frame from the same calculation, while colour changes repaint the track and bar together.
 */
#include "ui/ProgressView.h"

#include <algorithm>

namespace ui {

ProgressView::ProgressView() : ProgressView(ProgressViewStyle::Default) {}

ProgressView::ProgressView(ProgressViewStyle style, const Rect& frame)
    : View(frame), style_(style), bar_(std::make_shared<View>()) {
  // Has to precede applyColors(), which copies the track colour into the background.
  if (style_ == ProgressViewStyle::Bar) trackTintColor_ = Color::clear();
  bar_->setUserInteractionEnabled(false);
  addSubview(bar_);
  applyColors();
  bar_->setFrame(progressFrame());
}

Rect ProgressView::progressFrame() const {
  const Rect b = bounds();
  return Rect::make(b.x(), b.y(), b.width() * progress_, b.height());
}

void ProgressView::setProgress(double progress, bool animated) {
  // Out-of-range values are pinned: 1.4 is stored as 1, so a 200-wide view gets a 200-wide bar,
  // never wider.
  progress_ = std::clamp(progress, 0.0, 1.0);
  if (animated) {
    View::animate(0.25, [this] { bar_->setFrame(progressFrame()); });
  } else {
    bar_->setFrame(progressFrame());
  }
}

// Until a progress tint is set, this reads the inherited tint, which is why tintColorDidChange()
// has to recolour the bar.
Color ProgressView::progressTintColor() const { return hasProgressTint_ ? progressTintColor_ : tintColor(); }

void ProgressView::setProgressTintColor(Color color) {
  hasProgressTint_ = true;
  progressTintColor_ = color;
  applyColors();
}

void ProgressView::setTrackTintColor(Color color) {
  trackTintColor_ = color;
  applyColors();
}

void ProgressView::applyColors() {
  setBackgroundColor(trackTintColor_);
  bar_->setBackgroundColor(progressTintColor());
}

void ProgressView::layoutSubviews() { bar_->setFrame(progressFrame()); }

void ProgressView::tintColorDidChange() {
  if (bar_) applyColors();
}

}  // namespace ui
