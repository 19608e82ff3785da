#pragma once
// The base of gesture recognisers: watches the touches that reach a view (before the view sees
// them), moves through its states and calls its actions. Subclasses read touches and set states.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/DelegatePtr.h"
#include "ui/Geometry.h"
#include "ui/Touch.h"

namespace ui {

class GestureRecognizer;
class View;

// Continuous gestures go Began, Changed..., Ended (or Cancelled); discrete ones go straight to
// Recognized. Failed: the touches were not this gesture.
enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed, Recognized = Ended };

class GestureRecognizerDelegate : public virtual DelegateTarget {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  // Asked when the recogniser is about to leave Possible; no makes it fail.
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) { return true; }
  // Asked when a touch begins in the recogniser's view or below it; no keeps the touch away.
  virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer& recognizer, const Touch& touch) {
    return true;
  }
  // Whether both may recognise at the same time (either side's yes is enough).
  virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& recognizer,
                                                              GestureRecognizer& other) {
    return false;
  }
};

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
 public:
  using State = GestureRecognizerState;
  using Action = std::function<void(GestureRecognizer&)>;

  GestureRecognizer() = default;
  explicit GestureRecognizer(Action action);
  virtual ~GestureRecognizer();
  GestureRecognizer(const GestureRecognizer&) = delete;
  GestureRecognizer& operator=(const GestureRecognizer&) = delete;

  // ---- Actions (called on every state change but Possible and Failed) ----
  // An action of a target; adding the same target and name again replaces it.
  void addTarget(const void* target, std::string name, Action action);
  void addTarget(Action action) { addTarget(nullptr, {}, std::move(action)); }
  // Removes the target's action of that name, or all its actions when the name is empty.
  void removeTarget(const void* target, std::string_view name = {});

  State state() const { return state_; }
  // The view the recogniser is attached to; the view keeps the recogniser.
  View* view() const { return view_; }
  bool isEnabled() const { return enabled_; }
  // Turning it off cancels a gesture in progress.
  void setEnabled(bool enabled);
  // On recognition the view's touches are cancelled (touchesCancelled) and it gets no more.
  bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
  void setCancelsTouchesInView(bool cancels) { cancelsTouchesInView_ = cancels; }
  // The view sees a touch begin only after this recogniser failed.
  bool delaysTouchesBegan() const { return delaysTouchesBegan_; }
  void setDelaysTouchesBegan(bool delays) { delaysTouchesBegan_ = delays; }
  GestureRecognizerDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(GestureRecognizerDelegate* delegate) { delegate_ = delegate; }
  // This recogniser recognises only after `other` failed, and fails when `other` recognises.
  void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

  // ---- Where ----
  // The centroid of the touches (or where the gesture last was), in `view` (nullptr: root).
  virtual Point locationInView(const View* view) const;
  size_t numberOfTouches() const { return touches_.size(); }
  // The touches it follows now.
  const TouchSet& touches() const { return touches_; }
  Point locationOfTouch(size_t index, const View* view) const;

 protected:
  // ---- Hooks (touches of this event that changed; the state machine lives in setState) ----
  virtual void touchesBegan(const TouchSet& touches, const Event& event) {}
  virtual void touchesMoved(const TouchSet& touches, const Event& event) {}
  virtual void touchesEnded(const TouchSet& touches, const Event& event) {}
  // The default ends the gesture: Cancelled when it had begun, Failed when still Possible.
  virtual void touchesCancelled(const TouchSet& touches, const Event& event);
  // Back to Possible after the gesture ended, failed or was cancelled; clear subclass state.
  virtual void reset() {}

  void setState(State state);
  const TouchSet& trackedTouches() const { return touches_; }
  // The touches' centroid in root coordinates.
  Point centroid() const;

 private:
  friend class Touch;
  friend class TouchDispatcher;
  friend class View;

  struct TargetAction {
    const void* target = nullptr;
    std::string name;
    Action action;
  };

  void setView(View* view) { view_ = view; }
  // From the dispatcher: touches of one phase that changed.
  void receiveTouches(TouchPhase phase, const TouchSet& touches, const Event& event);
  bool isLive() const { return live_; }
  // Drops a touch without telling anyone; resets when no touch is left.
  void forgetTouch(const std::shared_ptr<Touch>& touch);
  bool canRecognizeSimultaneouslyWith(GestureRecognizer& other);
  bool isWaitingFor(const GestureRecognizer& other) const;
  // Leaves Possible for `state` (Began or Recognized), after requirements and rivals allow it.
  void beginRecognition(State state);
  // Whether every view the touches began on, and its superviews below this recogniser's view,
  // lets the recogniser begin.
  bool touchedViewsAllowBeginning();
  void enterState(State state);
  void fail();
  void resolvePending();
  void resetIfDone();
  void doReset();
  void callActions();

  std::vector<TargetAction> actions_;
  State state_ = State::Possible;
  View* view_ = nullptr;
  bool enabled_ = true;
  bool cancelsTouchesInView_ = true;
  bool delaysTouchesBegan_ = false;
  DelegatePtr<GestureRecognizerDelegate> delegate_;
  std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
  TouchSet touches_;
  // Touches this gesture has seen since its last reset (their view delivery follows it).
  TouchSet seenTouches_;
  Point lastLocation_;
  // In the set of recognisers taking part in the current gestures.
  bool live_ = false;
  // A recognition held back until the recognisers this one waits for have failed.
  State pending_ = State::Possible;
};

}  // namespace ui
