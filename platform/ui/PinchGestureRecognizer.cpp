/*
 * Turns the distance between two touches into a scale and a velocity. touchesBegan stores the
 * starting distance, touchesMoved divides the present one by it, and reset clears the values for
 * the next gesture. Moves count only while exactly two touches are tracked.
 */
#include "ui/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

double PinchGestureRecognizer::fingerDistance() const {
  const auto& touches = trackedTouches();
  if (touches.size() < 2) return 0;
  const Point a = touches[0]->locationInView(nullptr);
  const Point b = touches[1]->locationInView(nullptr);
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Moves the base distance so that the present one yields the new scale: with fingers 200 apart,
// setting 1 makes the base 200, and 220 then reads 1.1.
void PinchGestureRecognizer::setScale(double scale) {
  const double distance = fingerDistance();
  scale_ = scale;
  if (distance > 0 && scale > 0) initialDistance_ = distance / scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  if (numberOfTouches() > 2) {
    if (state() == State::Possible) setState(State::Failed);
    return;
  }
  if (numberOfTouches() == 2) {
    initialDistance_ = fingerDistance();
    lastTime_ = event.timestamp();
  }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (numberOfTouches() != 2 || initialDistance_ <= 0) return;
  const double distance = fingerDistance();
  const double scale = distance / initialDistance_;
  if (state() == State::Possible) {
    // From a base of 100, a distance of 107 is still ignored, while 108 begins the pinch at scale
    // 1.08.
    if (std::fabs(distance - initialDistance_) < kHysteresis) return;
    scale_ = scale;
    lastTime_ = event.timestamp();
    setState(State::Began);
    return;
  }
  const double dt = event.timestamp() - lastTime_;
  // Events with equal timestamps keep the last velocity instead of dividing by zero.
  if (dt > 0) velocity_ = (scale - scale_) / dt;
  scale_ = scale;
  lastTime_ = event.timestamp();
  setState(State::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  setState(state() == State::Possible ? State::Failed : State::Ended);
}

void PinchGestureRecognizer::reset() {
  scale_ = 1;
  velocity_ = 0;
  initialDistance_ = 0;
}

}  // namespace ui
