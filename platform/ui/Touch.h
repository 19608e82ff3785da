#pragma once
// A finger on the screen (ui::Touch) and the event that carries the touches of one moment
// (ui::Event). The touch dispatcher makes and updates them; views and recognisers read them.

#include <memory>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class GestureRecognizer;
class Touch;
class View;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

using TouchSet = std::vector<std::shared_ptr<Touch>>;

class Touch : public std::enable_shared_from_this<Touch> {
 public:
  Touch(std::shared_ptr<View> view, std::shared_ptr<View> root, Point location, double timestamp,
        int tapCount);

  // The location in the view's bounds coordinates; nullptr gives root (window) coordinates.
  Point locationInView(const View* view) const;
  Point previousLocationInView(const View* view) const;

  // The view the touch began on (the hit-tested view); it stays the same while the finger moves.
  View* view() const { return view_.get(); }
  // The root of the tree the touch was delivered to.
  View* window() const { return root_.get(); }
  TouchPhase phase() const { return phase_; }
  double timestamp() const { return timestamp_; }
  // 1 for a single tap, 2 for the second quick tap near the first, and so on.
  int tapCount() const { return tapCount_; }
  // The recognisers that receive this touch (those of the view and of its superviews).
  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }

  // Its view has seen it begin and not yet end (it was neither held back nor taken over).
  bool isDeliveredToView() const {
    return delivery_ == ViewDelivery::Direct && beganDelivered_ && !endDelivered_;
  }

  // Moves the touch on (the dispatcher and test drivers call it).
  void update(Point location, TouchPhase phase, double timestamp);
  void setPhase(TouchPhase phase) { phase_ = phase; }

 private:
  friend class TouchDispatcher;
  friend class GestureRecognizer;

  // How the touch reaches its view: directly, held back until the recognisers that delay it
  // fail, or no longer (a recogniser took it over).
  enum class ViewDelivery { Direct, Delayed, Cancelled };

  // A recogniser took the touch over: the view gets touchesCancelled (when it saw the touch
  // begin and has not yet been told of its end, even when the finger lifts in this very event)
  // and nothing more.
  void cancelViewDelivery();
  // Hands a held-back touch to its view once no recogniser that delays it can still recognise.
  void deliverDelayedIfReady();

  std::shared_ptr<View> view_;
  std::shared_ptr<View> root_;
  Point location_;
  Point previous_;
  TouchPhase phase_ = TouchPhase::Began;
  double timestamp_ = 0;
  int tapCount_ = 1;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
  ViewDelivery delivery_ = ViewDelivery::Direct;
  bool beganDelivered_ = false;
  // The view was told the touch ended or was cancelled.
  bool endDelivered_ = false;
};

// The touches of one moment: those that changed and those that stay put.
class Event {
 public:
  Event(double timestamp, TouchSet touches) : timestamp_(timestamp), touches_(std::move(touches)) {}

  double timestamp() const { return timestamp_; }
  const TouchSet& allTouches() const { return touches_; }
  TouchSet touchesForView(const View* view) const;
  TouchSet touchesForGestureRecognizer(const GestureRecognizer* recognizer) const;

 private:
  double timestamp_ = 0;
  TouchSet touches_;
};

}  // namespace ui
