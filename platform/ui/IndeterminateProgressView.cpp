/*
 * Sweeps a child view across the bar by advancing a phase on a repeating timer. Each tick marks
 * the layout dirty and runs it at once, and layoutSubviews places the segment from the phase, so a
 * resize and a tick share the same geometry.
 */
#include "ui/IndeterminateProgressView.h"

#include <cmath>

#include "base/Timer.h"

namespace ui {

IndeterminateProgressView::IndeterminateProgressView() : IndeterminateProgressView(Rect{}) {}

IndeterminateProgressView::IndeterminateProgressView(const Rect& frame) : View(frame) {
  setUserInteractionEnabled(false);
  setBackgroundColor(trackTintColor_);
  segment_ = std::make_shared<View>();
  segment_->setBackgroundColor(progressTintColor_);
  segment_->setHidden(true);
  addSubview(segment_);
}

IndeterminateProgressView::~IndeterminateProgressView() {
  if (timer_) timer_->invalidate();
}

void IndeterminateProgressView::setProgressTintColor(Color color) {
  progressTintColor_ = color;
  segment_->setBackgroundColor(color);
}

void IndeterminateProgressView::setTrackTintColor(Color color) {
  trackTintColor_ = color;
  setBackgroundColor(color);
}

void IndeterminateProgressView::startAnimating() {
  setHidden(false);
  segment_->setHidden(false);
  // A call while running only makes the bar visible again; the sweep keeps its phase.
  if (timer_) return;
  phase_ = 0;
  // Needs the view to be owned by a shared_ptr already; otherwise shared_from_this throws.
  std::weak_ptr<View> weak = shared_from_this();
  timer_ = base::Timer::scheduled(kStep, true, [weak](base::Timer& timer) {
    auto self = std::static_pointer_cast<IndeterminateProgressView>(weak.lock());
    if (!self) {
      timer.invalidate();
      return;
    }
    self->tick();
  });
  setNeedsLayout();
  layoutIfNeeded();
}

void IndeterminateProgressView::stopAnimating() {
  if (timer_) timer_->invalidate();
  timer_.reset();
  segment_->setHidden(true);
  setHidden(true);
  // startAnimating does not undo this, so the caller must add the view again before restarting.
  removeFromSuperview();
}

void IndeterminateProgressView::tick() {
  // Each tick adds 1/36, so a sweep takes 36 ticks; fmod wraps the phase back below 1.
  phase_ = std::fmod(phase_ + kStep / kSweepSeconds, 1.0);
  setNeedsLayout();
  layoutIfNeeded();
}

Rect IndeterminateProgressView::segmentFrame() const {
  const double width = bounds().width();
  // For a width of 100 the segment is 30 wide, and x runs from -30 at phase 0 through 35 at 0.5
  // towards 100.
  const double segment = width * kSegmentShare;
  // From fully off the left edge to fully off the right edge.
  const double x = -segment + phase_ * (width + segment);
  return Rect::make(x, 0, segment, bounds().height());
}

void IndeterminateProgressView::layoutSubviews() {
  View::layoutSubviews();
  segment_->setFrame(segmentFrame());
}

}  // namespace ui
