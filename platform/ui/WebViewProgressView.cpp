/*
 * Turns a progress fraction into the width and opacity of one bar subview. setProgress stores the
 * clamped value, sizes the bar from it, then settles the opacity: shown below 1, hidden at 1 and
 * then shrunk to zero width. The fade's completion and the layout both read progress_ to tell a
 * finished load from a running one.
 */
#include "ui/WebViewProgressView.h"

#include <algorithm>

namespace ui {

WebViewProgressView::WebViewProgressView() : WebViewProgressView(Rect::make(0, 0, 320, 2)) {}

WebViewProgressView::WebViewProgressView(const Rect& frame) : View(frame) {
  setOpaque(false);
  setBackgroundColor(Color::clear());
  setUserInteractionEnabled(false);
  setAutoresizingMask(AutoresizingMask::FlexibleWidth);
  bar_ = std::make_shared<View>(barFrame());
  bar_->setBackgroundColor(barColor_);
  bar_->setAlpha(0);
  addSubview(bar_);
}

Rect WebViewProgressView::barFrame() const {
  const Rect b = bounds();
  // In a 320 by 2 view, a progress of 0.25 gives a bar 80 wide and 2 high.
  return Rect::make(0, 0, b.width() * progress_, b.height());
}

void WebViewProgressView::setBarColor(Color color) {
  barColor_ = color;
  View::performWithoutAnimation([this] { bar_->setBackgroundColor(barColor_); });
}

void WebViewProgressView::setProgress(double progress, bool animated) {
  const double previous = progress_;
  progress_ = std::clamp(progress, 0.0, 1.0);
  const bool rising = progress_ > previous;
  const Rect frame = barFrame();
  // A falling value, such as the 0 of a new load, jumps, so the bar does not slide backwards.
  if (animated && rising) {
    View::animate(kBarAnimationDuration, 0, ViewAnimationOptions::BeginFromCurrentState,
                  [this, frame] { bar_->setFrame(frame); });
  } else {
    View::performWithoutAnimation([this, frame] { bar_->setFrame(frame); });
  }
  if (progress_ >= 1 && !animated) {
    View::performWithoutAnimation([this] {
      bar_->setAlpha(0);
      bar_->setFrame(Rect::make(0, 0, 0, bounds().height()));
    });
  } else if (progress_ >= 1) {
    // The completion holds only a weak handle: if the view is released before the fade ends, it
    // does nothing.
    std::weak_ptr<View> weak = weak_from_this();
    View::animate(kFadeOutDuration, kFadeOutDelay, ViewAnimationOptions::None, [this] { bar_->setAlpha(0); },
                  [weak](bool finished) {
                    // Faded out: back to empty for the next load (unless a new one began).
                    auto self = std::static_pointer_cast<WebViewProgressView>(weak.lock());
                    if (!finished || !self || self->progress_ < 1) return;
                    View::performWithoutAnimation(
                        [&] { self->bar_->setFrame(Rect::make(0, 0, 0, self->bounds().height())); });
                  });
  } else if (bar_->alpha() >= 1) {
    // Already shown (or fading in).
  } else if (animated) {
    View::animate(kBarAnimationDuration, 0, ViewAnimationOptions::BeginFromCurrentState, [this] { bar_->setAlpha(1); });
  } else {
    View::performWithoutAnimation([this] { bar_->setAlpha(1); });
  }
}

void WebViewProgressView::layoutSubviews() {
  // At 1 the bar is fading out or already emptied; sizing it from barFrame would make it full
  // width again.
  if (progress_ < 1) bar_->setFrame(barFrame());
}

}  // namespace ui
