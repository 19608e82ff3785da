/*
 * Keeps one finger's position and phase and controls what its view hears about it. Delivery starts
 * out Direct. It can be held as Delayed while a recogniser is undecided, and becomes Cancelled
 * once a recogniser takes over. The flags for a delivered begin and a delivered end are set before
 * the matching handler runs, so a call that comes back in from a handler sees the new state. The
 * event part filters the touches of one moment by view or by recogniser.
 */
#include "ui/Touch.h"

#include <algorithm>

#include "base/Clock.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {

Touch::Touch(std::shared_ptr<View> view, std::shared_ptr<View> root, Point location,
             double timestamp, int tapCount)
    : view_(std::move(view)),
      root_(std::move(root)),
      location_(location),
      previous_(location),
      timestamp_(timestamp),
      tapCount_(tapCount) {}

Point Touch::locationInView(const View* view) const {
  return view != nullptr ? view->convertPointFromView(location_, nullptr) : location_;
}

Point Touch::previousLocationInView(const View* view) const {
  return view != nullptr ? view->convertPointFromView(previous_, nullptr) : previous_;
}

void Touch::update(Point location, TouchPhase phase, double timestamp) {
  // The old location must be saved before it is overwritten. An update to the same point therefore
  // makes both equal, which reads as no movement.
  previous_ = location_;
  location_ = location;
  phase_ = phase;
  timestamp_ = timestamp;
}

void Touch::cancelViewDelivery() {
  const ViewDelivery before = delivery_;
  // Set before the view is called, so a nested call finds Cancelled in `before` and returns
  // without a second touchesCancelled.
  delivery_ = ViewDelivery::Cancelled;
  if (before != ViewDelivery::Direct || !beganDelivered_ || endDelivered_ || !view_) return;
  endDelivered_ = true;
  auto self = shared_from_this();
  const TouchPhase phase = phase_;
  // The view's handler reads Cancelled from the touch, then the real phase comes back for whoever
  // looks at it next.
  phase_ = TouchPhase::Cancelled;
  view_->touchesCancelled({self}, Event(base::now(), {self}));
  phase_ = phase;
}

void Touch::deliverDelayedIfReady() {
  if (delivery_ != ViewDelivery::Delayed || !view_) return;
  // A recogniser holds the touch back only while it delays touches, is still Possible and has this
  // touch among those it has seen.
  for (const auto& recognizer : recognizers_) {
    if (recognizer->delaysTouchesBegan() && recognizer->state() == GestureRecognizerState::Possible &&
        std::find(recognizer->seenTouches_.begin(), recognizer->seenTouches_.end(),
                  shared_from_this()) != recognizer->seenTouches_.end()) {
      return;
    }
  }
  delivery_ = ViewDelivery::Direct;
  beganDelivered_ = true;
  auto self = shared_from_this();
  // The begin is replayed with phase Began even if the finger has moved on. For a finger already
  // lifted, the saved phase is Ended, so the view gets touchesBegan and then touchesEnded in this
  // one call.
  const TouchPhase phase = phase_;
  Event event(base::now(), {self});
  phase_ = TouchPhase::Began;
  view_->touchesBegan({self}, event);
  phase_ = phase;
  // The touchesBegan handler may have led to cancelViewDelivery, which has then already told the
  // view the touch is over.
  if (delivery_ != ViewDelivery::Direct) return;
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) endDelivered_ = true;
  if (phase == TouchPhase::Ended) view_->touchesEnded({self}, event);
  if (phase == TouchPhase::Cancelled) view_->touchesCancelled({self}, event);
}

TouchSet Event::touchesForView(const View* view) const {
  TouchSet result;
  for (const auto& touch : touches_) {
    if (touch->view() != nullptr && touch->view()->isDescendantOfView(view)) result.push_back(touch);
  }
  return result;
}

TouchSet Event::touchesForGestureRecognizer(const GestureRecognizer* recognizer) const {
  TouchSet result;
  for (const auto& touch : touches_) {
    const auto& list = touch->gestureRecognizers();
    if (std::any_of(list.begin(), list.end(), [&](const auto& r) { return r.get() == recognizer; })) {
      result.push_back(touch);
    }
  }
  return result;
}

}  // namespace ui
