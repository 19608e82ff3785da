/*
 * A single timer takes the recognizer from Possible to Failed. The first touch starts it; its
 * firing, or the end or cancelling of the touches, sets Failed. reset and the destructor stop it,
 * so a new attempt begins without a timer.
 */
#include "ui/DelayedTouchesBeganGestureRecognizer.h"

#include "base/Timer.h"

namespace ui {

DelayedTouchesBeganGestureRecognizer::DelayedTouchesBeganGestureRecognizer(double delay) : delay_(delay) {
  setDelaysTouchesBegan(true);
  setCancelsTouchesInView(false);
}

DelayedTouchesBeganGestureRecognizer::~DelayedTouchesBeganGestureRecognizer() { stopTimer(); }

void DelayedTouchesBeganGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void DelayedTouchesBeganGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  // Another finger finds the timer running and leaves it, so the delay counts from the first
  // touch.
  if (state() != State::Possible || timer_) return;
  // Held weakly, so a pending timer doesn't keep the recognizer alive.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timer_ = base::Timer::scheduled(delay_, false, [weak](base::Timer&) {
    auto self = weak.lock();
    if (!self || self->state() != State::Possible) return;
    auto& recognizer = static_cast<DelayedTouchesBeganGestureRecognizer&>(*self);
    recognizer.timer_.reset();
    recognizer.setState(State::Failed);
  });
}

void DelayedTouchesBeganGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  stopTimer();
  setState(State::Failed);
}

void DelayedTouchesBeganGestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  stopTimer();
  setState(State::Failed);
}

void DelayedTouchesBeganGestureRecognizer::reset() { stopTimer(); }

}  // namespace ui
