#pragma once
// Turns finger positions on a root view into touches: hit-tests where each finger comes down,
// feeds the recognisers of the touched view and its superviews, then the view itself.

#include <map>
#include <memory>
#include <vector>

#include "ui/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class View;

class TouchDispatcher {
 public:
  // A finger (any id the caller keeps for it) at a point in root coordinates.
  struct FingerChange {
    int finger = 0;
    Point location;
    TouchPhase phase = TouchPhase::Began;
  };

  // Posted as a finger comes down, before the touch finds its view: the object is the root, the
  // user info {"x", "y"} the point in root coordinates. What hides on a touch elsewhere (the edit
  // menu) goes here, so the touch reaches what lies beneath it.
  static constexpr const char* kTouchWillBeginNotification = "TouchDispatcherTouchWillBegin";

  explicit TouchDispatcher(std::shared_ptr<View> root);
  // Recognisers forget the fingers still down.
  ~TouchDispatcher();
  TouchDispatcher(const TouchDispatcher&) = delete;
  TouchDispatcher& operator=(const TouchDispatcher&) = delete;

  // One event: fingers coming down, moving, lifting or cancelled at the same moment (the
  // process clock's now). Fingers not named stay where they are.
  void send(const std::vector<FingerChange>& changes);
  void touchDown(int finger, Point location) { send({{finger, location, TouchPhase::Began}}); }
  void touchMove(int finger, Point location) { send({{finger, location, TouchPhase::Moved}}); }
  void touchUp(int finger, Point location) { send({{finger, location, TouchPhase::Ended}}); }
  void touchCancel(int finger);

  const std::shared_ptr<View>& root() const { return root_; }
  size_t activeTouchCount() const { return touches_.size(); }
  // The touch of a finger that is down, or nullptr.
  std::shared_ptr<Touch> touchForFinger(int finger) const;

  // Quick taps closer than this in time and distance count up the tap count.
  static constexpr double kMultiTapInterval = 0.35;
  static constexpr double kMultiTapDistance = 45;

 private:
  std::shared_ptr<Touch> beginTouch(Point location, double now);
  void deliverToViews(TouchPhase phase, const TouchSet& touches, const Event& event);

  std::shared_ptr<View> root_;
  std::map<int, std::shared_ptr<Touch>> touches_;
  std::map<int, Point> starts_;
  double lastTapTime_ = -1;
  Point lastTapLocation_;
  int lastTapCount_ = 0;
};

}  // namespace ui
