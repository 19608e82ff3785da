/*
 * Plays whole gestures by sending finger phases to its dispatcher and advancing the virtual clock
 * between them. Each gesture ends with the lift and a wait of zero, which runs the work the lift
 * made due without letting time pass.
 */
#include "ui/TouchDriver.h"

#include <cstdlib>

#include "base/Clock.h"
#include "ui/View.h"

namespace ui {

TouchDriver::TouchDriver(std::shared_ptr<View> root) : dispatcher_(std::move(root)) {}

void TouchDriver::wait(double seconds) {
  base::Clock& clock = base::Clock::current();
  // This check must come before the cast, which is static and would accept a clock of another
  // type.
  if (!clock.isVirtual()) std::abort();  // the driver only runs on a virtual clock
  static_cast<base::VirtualClock&>(clock).advance(seconds);
}

Point TouchDriver::centerOf(const View& view) const {
  const Rect b = view.bounds();
  return view.convertPointToView({b.midX(), b.midY()}, nullptr);
}

void TouchDriver::tap(Point point) {
  down(point);
  wait(kTapDuration);
  up(point);
  wait(0);
}

void TouchDriver::tap(const View& view) { tap(centerOf(view)); }

void TouchDriver::doubleTap(Point point) {
  tap(point);
  // The 0.1 s gap is below the dispatcher's 0.35 s limit, so the second tap gets a tap count of 2.
  wait(kDoubleTapGap);
  tap(point);
}

void TouchDriver::longPress(Point point, double seconds) {
  down(point);
  wait(seconds);
  up(point);
  wait(0);
}

void TouchDriver::drag(Point from, Point to, int steps, double seconds) {
  // Zero or negative steps would break the divisions below, so at least one move is made.
  steps = std::max(steps, 1);
  down(from);
  for (int i = 1; i <= steps; ++i) {
    wait(seconds / steps);
    // Each point is worked out from the start, so rounding doesn't add up, and the last step has f
    // = 1.
    const double f = double(i) / steps;
    move(Point{from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  up(to);
  wait(0);
}

void TouchDriver::swipe(Point from, SwipeDirection direction) {
  Point to = from;
  // Each bit is tested separately, so Right and Down together give a diagonal stroke.
  if (direction & SwipeDirection::Right) to.x += 100;
  if (direction & SwipeDirection::Left) to.x -= 100;
  if (direction & SwipeDirection::Down) to.y += 100;
  if (direction & SwipeDirection::Up) to.y -= 100;
  drag(from, to, 5, 0.1);
}

void TouchDriver::pinch(Point center, double scale) {
  constexpr double kHalf = 50;
  constexpr int kSteps = 5;
  // Both fingers share one send, so recognisers see them begin in the same event.
  dispatcher_.send({{0, {center.x - kHalf, center.y}, TouchPhase::Began},
                    {1, {center.x + kHalf, center.y}, TouchPhase::Began}});
  double half = kHalf;
  for (int i = 1; i <= kSteps; ++i) {
    wait(0.2 / kSteps);
    // With scale 2 the half distance goes 60, 70, 80, 90, 100; with scale 0.5 it goes 45, 40, 35,
    // 30, 25.
    half = kHalf * (1 + (scale - 1) * double(i) / kSteps);
    dispatcher_.send({{0, {center.x - half, center.y}, TouchPhase::Moved},
                      {1, {center.x + half, center.y}, TouchPhase::Moved}});
  }
  dispatcher_.send({{0, {center.x - half, center.y}, TouchPhase::Ended},
                    {1, {center.x + half, center.y}, TouchPhase::Ended}});
  wait(0);
}

}  // namespace ui
