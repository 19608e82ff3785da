/*
 * Runs a one-shot timer from the moment the required number of fingers is down, and begins the
 * gesture if the state is still Possible when it fires. Too many fingers, too much movement or an
 * early lift stop the timer and fail the gesture first.
 */
#include "ui/LongPressGestureRecognizer.h"

#include <cmath>

#include "base/Timer.h"

namespace ui {

LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const Event&) {
  if (state() != State::Possible) return;
  if (numberOfTouches() > size_t(numberOfTouchesRequired_)) {
    stopTimer();
    setState(State::Failed);
    return;
  }
  if (numberOfTouches() < size_t(numberOfTouchesRequired_)) return;
  start_ = centroid();
  stopTimer();
  // The timer holds only a weak pointer, so a pending press does not keep the recognizer alive.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timer_ = base::Timer::scheduled(minimumPressDuration_, false, [weak](base::Timer&) {
    auto self = weak.lock();
    if (!self || self->state() != State::Possible || self->numberOfTouches() == 0) return;
    static_cast<LongPressGestureRecognizer&>(*self).setState(State::Began);
  });
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
  if (state() == State::Possible) {
    const Point p = centroid();
    // The distance is a straight line from the starting centroid: with the default of 10, a move
    // of (6, 8) still passes and (8, 8) fails.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) {
      stopTimer();
      setState(State::Failed);
    }
    return;
  }
  setState(State::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  stopTimer();
  setState(state() == State::Possible ? State::Failed : State::Ended);
}

void LongPressGestureRecognizer::reset() { stopTimer(); }

}  // namespace ui
