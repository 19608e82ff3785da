/*
 * Runs the state machine of a gesture recogniser and settles which of several competing ones may
 * begin. Touches enter through receiveTouches, which records them and calls the handler for the
 * phase; a handler reports through setState, which sends a start to beginRecognition and later
 * changes to enterState and callActions. Recognisers under way share one list, which
 * beginRecognition and fail walk to stop rivals and wake those waiting for a failure. A finished
 * recogniser returns to Possible once it holds no touches.
 */
#include "ui/GestureRecognizer.h"

#include <algorithm>

#include "ui/View.h"

namespace ui {

namespace {

// The recognisers taking part in the gestures under way (main thread only): those that have
// seen touches since their last reset.
std::vector<GestureRecognizer*>& liveRecognizers() {
  // Never deleted, so a recogniser destroyed during program exit can still remove itself.
  static auto* live = new std::vector<GestureRecognizer*>;
  return *live;
}

bool isActive(GestureRecognizerState state) {
  return state == GestureRecognizerState::Began || state == GestureRecognizerState::Changed;
}

bool isTerminal(GestureRecognizerState state) {
  return state == GestureRecognizerState::Ended || state == GestureRecognizerState::Cancelled ||
         state == GestureRecognizerState::Failed;
}

}  // namespace

GestureRecognizer::GestureRecognizer(Action action) { addTarget(std::move(action)); }

GestureRecognizer::~GestureRecognizer() {
  auto& live = liveRecognizers();
  // The list holds raw pointers, so a destroyed recogniser must leave it.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void GestureRecognizer::addTarget(const void* target, std::string name, Action action) {
  // A repeated target and name replaces the earlier action in place. Entries with neither are
  // appended, as otherwise a second plain action would replace the first.
  if (target != nullptr || !name.empty()) {
    for (auto& entry : actions_) {
      if (entry.target == target && entry.name == name) {
        entry.action = std::move(action);
        return;
      }
    }
  }
  actions_.push_back(TargetAction{target, std::move(name), std::move(action)});
}

void GestureRecognizer::removeTarget(const void* target, std::string_view name) {
  std::erase_if(actions_, [&](const TargetAction& entry) {
    return entry.target == target && (name.empty() || entry.name == name);
  });
}

void GestureRecognizer::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (enabled) return;
  // Keeps the object alive while actions run, since one may drop the last outside reference. The
  // recogniser must therefore be owned by a shared_ptr.
  auto self = shared_from_this();
  if (isActive(state_)) {
    enterState(State::Cancelled);
    callActions();
  } else if (state_ == State::Possible && live_) {
    fail();
  }
  touches_.clear();
  // fail() may already have reset it if no touches were left, so live_ is tested again.
  if (live_) doReset();
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
  if (!other || other.get() == this) return;
  // Held weakly, so a requirement does not keep the other recogniser alive.
  requiredToFail_.push_back(other);
}

Point GestureRecognizer::centroid() const {
  // After the last finger lifts, the remembered position still answers.
  if (touches_.empty()) return lastLocation_;
  Point sum;
  for (const auto& touch : touches_) {
    const Point p = touch->locationInView(nullptr);
    sum.x += p.x;
    sum.y += p.y;
  }
  return Point{sum.x / double(touches_.size()), sum.y / double(touches_.size())};
}

Point GestureRecognizer::locationInView(const View* view) const {
  const Point p = centroid();
  return view != nullptr ? view->convertPointFromView(p, nullptr) : p;
}

Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const {
  if (index >= touches_.size()) return locationInView(view);
  return touches_[index]->locationInView(view);
}

void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
  if (isActive(state_)) {
    setState(State::Cancelled);
  } else if (state_ == State::Possible) {
    setState(State::Failed);
  }
}

void GestureRecognizer::receiveTouches(TouchPhase phase, const TouchSet& touches, const Event& event) {
  if (!enabled_) return;
  auto self = shared_from_this();
  if (phase == TouchPhase::Began) {
    for (const auto& touch : touches) {
      touches_.push_back(touch);
      // touches_ holds the fingers now down; seenTouches_ also keeps lifted ones until the reset,
      // for cancelling or releasing their delivery to views.
      seenTouches_.push_back(touch);
    }
    if (!live_) {
      live_ = true;
      liveRecognizers().push_back(this);
    }
  }
  lastLocation_ = centroid();
  if (!isTerminal(state_)) {
    switch (phase) {
      case TouchPhase::Began:
        touchesBegan(touches, event);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        touchesMoved(touches, event);
        break;
      case TouchPhase::Ended:
        touchesEnded(touches, event);
        break;
      case TouchPhase::Cancelled:
        touchesCancelled(touches, event);
        break;
    }
  }
  if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
    // Lifted touches go only after the handler has run, so it still finds them in centroid(). If
    // none remain, lastLocation_ keeps the position from before the lift.
    std::erase_if(touches_, [&](const std::shared_ptr<Touch>& t) {
      return std::find(touches.begin(), touches.end(), t) != touches.end();
    });
    if (!touches_.empty()) lastLocation_ = centroid();
  }
  // A handler that ended the gesture could not reset it while its touches were still listed, so
  // the reset happens here.
  resetIfDone();
}

void GestureRecognizer::forgetTouch(const std::shared_ptr<Touch>& touch) {
  std::erase(touches_, touch);
  std::erase(seenTouches_, touch);
  if (touches_.empty() && live_) doReset();
}

void GestureRecognizer::setState(State state) {
  auto self = shared_from_this();
  if (state_ == State::Possible) {
    if (pending_ != State::Possible) {
      // Held back: only a failure or the end of a gesture that never began changes that.
      if (state == State::Failed || state == State::Cancelled) fail();
      // A held Began whose fingers have lifted has nothing left to track and fails; a held
      // Recognized keeps waiting.
      if (state == State::Ended && pending_ == State::Began) fail();
      return;
    }
    if (state == State::Began || state == State::Recognized) {
      beginRecognition(state);
    } else if (state == State::Failed || state == State::Cancelled) {
      fail();
    }
    return;
  }
  // Began while already active, and anything after a terminal state, is ignored.
  if (isActive(state_) &&
      (state == State::Changed || state == State::Ended || state == State::Cancelled)) {
    enterState(state);
    callActions();
    resetIfDone();
  }
}

// Consent from either side's delegate is enough.
bool GestureRecognizer::canRecognizeSimultaneouslyWith(GestureRecognizer& other) {
  if (delegate_ != nullptr && delegate_->gestureRecognizerShouldRecognizeSimultaneously(*this, other)) {
    return true;
  }
  return other.delegate_ != nullptr &&
         other.delegate_->gestureRecognizerShouldRecognizeSimultaneously(other, *this);
}

bool GestureRecognizer::isWaitingFor(const GestureRecognizer& other) const {
  return std::any_of(requiredToFail_.begin(), requiredToFail_.end(),
                     [&](const auto& weak) { return weak.lock().get() == &other; });
}

void GestureRecognizer::beginRecognition(State state) {
  for (const auto& weak : requiredToFail_) {
    auto other = weak.lock();
    if (!other) continue;
    // The required recogniser has already succeeded, so this one can no longer win.
    if (isActive(other->state_) || other->state_ == State::Recognized) {
      fail();
      return;
    }
    if (other->live_ && other->state_ == State::Possible) {
      // Parks the request until the other recogniser fails; resolvePending then runs all the
      // checks again from the top.
      pending_ = state;
      return;
    }
  }
  if (delegate_ != nullptr && !delegate_->gestureRecognizerShouldBegin(*this)) {
    fail();
    return;
  }
  if (view_ != nullptr && !view_->gestureRecognizerShouldBegin(*this)) {
    fail();
    return;
  }
  if (!touchedViewsAllowBeginning()) {
    fail();
    return;
  }
  // A copy, because failing a rival can reset it and remove it from the real list during the loop.
  auto live = liveRecognizers();
  for (GestureRecognizer* other : live) {
    if (other == this) continue;
    if ((isActive(other->state_) || other->state_ == State::Recognized) &&
        !canRecognizeSimultaneouslyWith(*other)) {
      fail();
      return;
    }
  }
  // The state must change before rivals fail: a failure can wake a held recogniser, which has to
  // see this one as active in its own checks.
  enterState(state);
  // Rivals that cannot run alongside, and those waiting for this one to fail, fail now.
  for (GestureRecognizer* other : live) {
    if (other == this) continue;
    const auto& current = liveRecognizers();
    // A callback may have destroyed or reset this entry since the copy was taken, so it is looked
    // up before being dereferenced.
    if (std::find(current.begin(), current.end(), other) == current.end()) continue;
    if (other->state_ != State::Possible) continue;
    if (other->isWaitingFor(*this) || !canRecognizeSimultaneouslyWith(*other)) other->fail();
  }
  if (cancelsTouchesInView_) {
    auto seen = seenTouches_;
    for (const auto& touch : seen) touch->cancelViewDelivery();
  }
  callActions();
  resetIfDone();
}

bool GestureRecognizer::touchedViewsAllowBeginning() {
  // The views under the fingers, up to (not including) this recogniser's own view, each asked
  // once: a control keeps a plain tap on itself from a superview's tap recogniser.
  std::vector<View*> asked;
  auto seen = seenTouches_;
  for (const auto& touch : seen) {
    for (View* v = touch->view(); v != nullptr && v != view_; v = v->superview()) {
      if (std::find(asked.begin(), asked.end(), v) != asked.end()) continue;
      asked.push_back(v);
      if (!v->gestureRecognizerShouldBegin(*this)) return false;
    }
  }
  return true;
}

void GestureRecognizer::enterState(State state) { state_ = state; }

void GestureRecognizer::fail() {
  if (state_ != State::Possible) return;
  auto self = shared_from_this();
  // Set before waking the others: beginRecognition would park them again if it still found this
  // one Possible and live.
  state_ = State::Failed;
  pending_ = State::Possible;
  auto live = liveRecognizers();
  for (GestureRecognizer* other : live) {
    const auto& current = liveRecognizers();
    if (std::find(current.begin(), current.end(), other) == current.end()) continue;
    if (other != this && other->pending_ != State::Possible && other->isWaitingFor(*this)) {
      other->resolvePending();
    }
  }
  auto seen = seenTouches_;
  for (const auto& touch : seen) touch->deliverDelayedIfReady();
  // Comes last, as a reset clears the touches used above and puts the state back to Possible.
  resetIfDone();
}

void GestureRecognizer::resolvePending() {
  const State state = pending_;
  // Cleared first because beginRecognition may set it again when another required recogniser is
  // still undecided.
  pending_ = State::Possible;
  if (state_ == State::Possible) beginRecognition(state);
}

void GestureRecognizer::resetIfDone() {
  if (touches_.empty() && isTerminal(state_)) doReset();
}

void GestureRecognizer::doReset() {
  state_ = State::Possible;
  pending_ = State::Possible;
  touches_.clear();
  seenTouches_.clear();
  if (live_) {
    live_ = false;
    auto& live = liveRecognizers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }
  // The hook runs once the shared fields are clean and the recogniser has left the list.
  reset();
}

void GestureRecognizer::callActions() {
  // A copy lets an action add or remove targets; the change takes effect from the next call.
  auto actions = actions_;
  for (auto& entry : actions) {
    if (entry.action) entry.action(*this);
  }
}

}  // namespace ui
