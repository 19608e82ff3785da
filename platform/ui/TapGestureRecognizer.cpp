/*
 * Counts taps while the recogniser stays Possible. A touch-down starts a timer that limits the
 * press; a finished tap then either completes the count or starts a shorter timer for the next
 * one. The timer, the counters and the first tap's location carry over between callbacks, and
 * reset() clears the timer and the counters.
 */
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"

namespace ui {

TapGestureRecognizer::~TapGestureRecognizer() { stopTimer(); }

void TapGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
  stopTimer();
  if (numberOfTouches() > size_t(numberOfTouchesRequired_)) {
    setState(State::Failed);
    return;
  }
  // Set once per sequence, so movement during a second tap is still measured from the first.
  if (tapsDone_ == 0 && touchesInThisTap_ == 0) firstTapLocation_ = centroid();
  touchesInThisTap_ = std::max(touchesInThisTap_, numberOfTouches());
  // A finger that stays down too long is no tap.
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  // The limit is 0.7 seconds (0.35 * 2), counted afresh from the latest finger down. The weak
  // pointer lets the recogniser go away while the timer waits.
  timer_ = base::Timer::scheduled(kMaximumTapInterval * 2, false, [weak](base::Timer&) {
    if (auto self = weak.lock(); self && self->state() == State::Possible) {
      static_cast<TapGestureRecognizer&>(*self).setState(State::Failed);
    }
  });
}

void TapGestureRecognizer::touchesMoved(const TouchSet& touches, const Event&) {
  for (const auto& touch : touches) {
    const Point p = touch->locationInView(nullptr);
    if (std::hypot(p.x - firstTapLocation_.x, p.y - firstTapLocation_.y) > kAllowableMovement) {
      stopTimer();
      setState(State::Failed);
      return;
    }
  }
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
  // The tap ends when its last finger lifts.
  if (touches.size() < numberOfTouches()) return;
  stopTimer();
  if (touchesInThisTap_ != size_t(numberOfTouchesRequired_)) {
    setState(State::Failed);
    return;
  }
  touchesInThisTap_ = 0;
  ++tapsDone_;
  // With two taps required, the first makes tapsDone_ 1 and waits 0.35 seconds; the second makes
  // it 2 and recognises.
  if (tapsDone_ >= numberOfTapsRequired_) {
    setState(State::Recognized);
    return;
  }
  std::weak_ptr<GestureRecognizer> weak = weak_from_this();
  timer_ = base::Timer::scheduled(kMaximumTapInterval, false, [weak](base::Timer&) {
    if (auto self = weak.lock(); self && self->state() == State::Possible) {
      static_cast<TapGestureRecognizer&>(*self).setState(State::Failed);
    }
  });
}

void TapGestureRecognizer::reset() {
  stopTimer();
  tapsDone_ = 0;
  touchesInThisTap_ = 0;
}

}  // namespace ui
