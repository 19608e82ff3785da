/*
 * Follows the centre of the touches from where the stroke began and decides once it has covered
 * the minimum distance. Too many fingers, too much time, a wrong direction or a slanted stroke
 * fails it.
 */
#include "ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

namespace {
// tan(30 degrees): how far off its axis a stroke may run.
constexpr double kMaximumSlope = 0.577;
}  // namespace

void SwipeGestureRecognizer::touchesBegan(const TouchSet&, const Event& event) {
  if (numberOfTouches() > size_t(numberOfTouchesRequired_)) {
    setState(State::Failed);
    return;
  }
  // Each further finger, up to the required number, restarts the distance and the clock, since the
  // centre shifts when a finger joins.
  start_ = centroid();
  startTime_ = event.timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
  if (event.timestamp() - startTime_ > kMaximumDuration) {
    setState(State::Failed);
    return;
  }
  if (numberOfTouches() != size_t(numberOfTouchesRequired_)) return;
  const Point p = centroid();
  const double dx = p.x - start_.x;
  const double dy = p.y - start_.y;
  const bool horizontal = std::fabs(dx) >= std::fabs(dy);
  const double along = horizontal ? std::fabs(dx) : std::fabs(dy);
  const double across = horizontal ? std::fabs(dy) : std::fabs(dx);
  if (along < kMinimumDistance) return;
  const SwipeDirection stroke = horizontal ? (dx > 0 ? SwipeDirection::Right : SwipeDirection::Left)
                                           : (dy > 0 ? SwipeDirection::Down : SwipeDirection::Up);
  // The first move that reaches the distance settles the result. 60 across and 20 down passes, as
  // 20 is below 60 * 0.577 = 34.6; 40 down fails.
  if (!(direction_ & stroke) || across > along * kMaximumSlope) {
    setState(State::Failed);
    return;
  }
  setState(State::Recognized);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
  if (state() == State::Possible) setState(State::Failed);
}

}  // namespace ui
