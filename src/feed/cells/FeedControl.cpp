/*
 * Turns the touches on a picture into state reports and, if a long-press block is set, into a long
 * press. A new touch clears the long-press flag, is reported and starts the timer; moving, ending
 * or cancelling is reported and stops it. When the timer fires first, the flag mutes the rest of
 * that touch until the next one begins.
 */
#include "feed/cells/FeedControl.h"

#include "base/Timer.h"
#include "ui/Touch.h"

FeedControl::FeedControl(const ui::Rect& frame) : ui::ImageView(frame) { setUserInteractionEnabled(true); }

FeedControl::~FeedControl() { endTimer(); }

void FeedControl::report(int state, const ui::TouchSet& touches, const ui::Event* event) {
  if (touchBlock_) touchBlock_(*this, state, touches, event);
}

void FeedControl::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
  longPressDetected_ = false;
  report(0, touches, &event);
  if (longPressBlock_) {
    if (!touches.empty()) beganPoint_ = (*touches.begin())->locationInView(this);
    startTimer();
  }
}

void FeedControl::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
  if (longPressDetected_) return;
  report(1, touches, &event);
  // A finger that moves is no long press.
  endTimer();
}

void FeedControl::touchesEnded(const ui::TouchSet& touches, const ui::Event& event) {
  if (longPressDetected_) return;
  report(2, touches, &event);
  endTimer();
}

void FeedControl::touchesCancelled(const ui::TouchSet& touches, const ui::Event& event) {
  if (longPressDetected_) return;
  report(3, touches, &event);
  endTimer();
}

void FeedControl::startTimer() {
  endTimer();
  std::weak_ptr<ui::View> weak = shared_from_this();
  // The timer captures a weak reference, so a pending one does not keep the picture alive and does
  // nothing once it is gone.
  timer_ = base::Timer::scheduled(kLongPressTime, false, [weak](base::Timer&) {
    if (auto self = std::static_pointer_cast<FeedControl>(weak.lock())) self->timerFire();
  });
}

void FeedControl::endTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void FeedControl::timerFire() {
  // The touch ends here as cancelled; what follows of it is not reported.
  report(3, {}, nullptr);
  endTimer();
  longPressDetected_ = true;
  if (longPressBlock_) longPressBlock_(*this, beganPoint_);
}
