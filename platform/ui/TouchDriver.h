#pragma once
// Drives a view tree with synthetic fingers, as a person would: taps, long presses, drags,
// swipes and pinches go through hit testing, the recognisers and the views' touch handlers.
// Between phases it moves the process clock, which must be a base::VirtualClock (tests install
// one); it is meant for tests only.

#include <memory>

#include "ui/Geometry.h"
#include "ui/SwipeGestureRecognizer.h"
#include "ui/TouchDispatcher.h"

namespace ui {

class View;

class TouchDriver {
 public:
  // How long a finger rests on a tap, and the pause between the two taps of a double tap.
  static constexpr double kTapDuration = 0.05;
  static constexpr double kDoubleTapGap = 0.1;

  // Points are in root coordinates (the root's superview space, usually the screen).
  explicit TouchDriver(std::shared_ptr<View> root);

  void tap(Point point);
  // Taps the centre of a view of the tree.
  void tap(const View& view);
  void doubleTap(Point point);
  void longPress(Point point, double seconds = 1.0);
  // A finger moves from one point to another in `steps` equal moves over `seconds`, then lifts
  // where it stopped (without resting, so the movement keeps its speed).
  void drag(Point from, Point to, int steps = 10, double seconds = 0.3);
  // A 100-point stroke in 0.1 s.
  void swipe(Point from, SwipeDirection direction);
  // Two fingers 100 points apart around `center` spread (or close) to `scale` times that in 0.2 s.
  void pinch(Point center, double scale);

  // ---- Single phases, for gestures of their own ----
  void down(Point point, int finger = 0) { dispatcher_.touchDown(finger, point); }
  void move(Point point, int finger = 0) { dispatcher_.touchMove(finger, point); }
  void up(Point point, int finger = 0) { dispatcher_.touchUp(finger, point); }
  // Advances the virtual clock (running due timers and queued work).
  void wait(double seconds);
  // The point of a view's centre in root coordinates.
  Point centerOf(const View& view) const;
  TouchDispatcher& dispatcher() { return dispatcher_; }

 private:
  TouchDispatcher dispatcher_;
};

}  // namespace ui
