/*
 * Turns a batch of finger changes into one event and passes it on in a fixed order. First the
 * touches are created or updated, then each phase goes to the recognisers and after them to the
 * views, and last the finished fingers are dropped. Recognisers go first so that one of them can
 * take over or hold back a touch before its view hears of that phase. The map from finger to touch
 * is the shared state, and a finger without an entry is ignored until it comes down again.
 */
#include "ui/TouchDispatcher.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "ui/GestureRecognizer.h"
#include "ui/View.h"

namespace ui {

namespace {

double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Recognisers first met in touch order, each with the touches of the list it receives.
std::vector<std::pair<std::shared_ptr<GestureRecognizer>, TouchSet>> byRecognizer(const TouchSet& touches) {
  // The groups hold shared pointers, so a recogniser stays alive through its callback even if a
  // handler removes it from its view.
  std::vector<std::pair<std::shared_ptr<GestureRecognizer>, TouchSet>> groups;
  for (const auto& touch : touches) {
    for (const auto& recognizer : touch->gestureRecognizers()) {
      auto it = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& g) { return g.first == recognizer; });
      if (it == groups.end()) {
        groups.push_back({recognizer, {touch}});
      } else {
        it->second.push_back(touch);
      }
    }
  }
  return groups;
}

}  // namespace

TouchDispatcher::TouchDispatcher(std::shared_ptr<View> root) : root_(std::move(root)) {}

TouchDispatcher::~TouchDispatcher() {
  // The tree goes away under the fingers: recognisers let go of them quietly (nobody is left to
  // be told), which also frees the touches they hold.
  for (const auto& [finger, touch] : touches_) {
    for (const auto& recognizer : touch->recognizers_) recognizer->forgetTouch(touch);
  }
}

std::shared_ptr<Touch> TouchDispatcher::touchForFinger(int finger) const {
  auto it = touches_.find(finger);
  return it == touches_.end() ? nullptr : it->second;
}

void TouchDispatcher::touchCancel(int finger) {
  auto touch = touchForFinger(finger);
  if (!touch) return;
  // A cancel carries no position of its own, so the touch's last root location is sent again.
  send({{finger, touch->locationInView(nullptr), TouchPhase::Cancelled}});
}

// Returns nullptr when no view is hit or exclusive touch refuses the finger. The caller then
// stores nothing, so the later moves and lift of that finger have no effect.
std::shared_ptr<Touch> TouchDispatcher::beginTouch(Point location, double now) {
  base::NotificationCenter::defaultCenter().post(kTouchWillBeginNotification, root_.get(),
                                                 base::Json{{"x", location.x}, {"y", location.y}});
  View* hit = root_->hitTest(root_->convertPointFromView(location, nullptr), nullptr);
  if (hit == nullptr) return nullptr;
  // Exclusivity works both ways: the new finger is refused if its view or the view of a finger
  // already down is exclusive. Two fingers on the same view pass.
  for (const auto& [finger, active] : touches_) {
    View* other = active->view();
    if (other != nullptr && other != hit && (other->isExclusiveTouch() || hit->isExclusiveTouch())) {
      return nullptr;
    }
  }
  // The time runs from the last lift to this press. With a single tap lifted at 1.00 s, a press at
  // 1.20 s and 10 points away gives 0.20 <= 0.35 and 10 <= 45, so the count is 2. A press at 1.40
  // s starts again at 1.
  int tapCount = 1;
  if (lastTapCount_ > 0 && now - lastTapTime_ <= kMultiTapInterval &&
      distance(location, lastTapLocation_) <= kMultiTapDistance) {
    tapCount = lastTapCount_ + 1;
  }
  auto touch = std::make_shared<Touch>(hit->shared_from_this(), root_, location, now, tapCount);
  // Walking up from the hit view puts the recognisers of the innermost view first, and
  // byRecognizer keeps that order. The list is built once here, so a recogniser added to a view
  // later does not receive this touch.
  for (View* v = hit; v != nullptr; v = v->superview()) {
    for (const auto& recognizer : v->gestureRecognizers()) {
      if (!recognizer->isEnabled()) continue;
      if (recognizer->delegate() != nullptr &&
          !recognizer->delegate()->gestureRecognizerShouldReceiveTouch(*recognizer, *touch)) {
        continue;
      }
      touch->recognizers_.push_back(recognizer);
    }
  }
  return touch;
}

void TouchDispatcher::send(const std::vector<FingerChange>& changes) {
  auto keepRoot = root_;
  const double now = base::now();
  TouchSet began, moved, ended, cancelled;
  std::vector<int> finished;
  for (const auto& change : changes) {
    auto touch = touchForFinger(change.finger);
    switch (change.phase) {
      case TouchPhase::Began:
        // A second Began for a finger that is already down is ignored, and its current touch
        // carries on.
        if (touch) break;
        touch = beginTouch(change.location, now);
        if (!touch) break;
        touches_[change.finger] = touch;
        starts_[change.finger] = change.location;
        began.push_back(touch);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (!touch) break;
        // A change sent as Stationary is also recorded and delivered as Moved. The Stationary
        // phase is kept for fingers the batch doesn't name.
        touch->update(change.location, TouchPhase::Moved, now);
        moved.push_back(touch);
        break;
      case TouchPhase::Ended:
      case TouchPhase::Cancelled:
        if (!touch) break;
        touch->update(change.location, change.phase, now);
        (change.phase == TouchPhase::Ended ? ended : cancelled).push_back(touch);
        finished.push_back(change.finger);
        if (change.phase == TouchPhase::Ended) {
          // Only the start and end points count, not the path between them. A lift 30 across and
          // 40 down from the start is 50 points away, over 45, so the count becomes 0 and the next
          // press starts at 1. A cancelled touch leaves the tap history as it was.
          const bool tapped = distance(change.location, starts_[change.finger]) <= kMultiTapDistance;
          lastTapCount_ = tapped ? touch->tapCount() : 0;
          lastTapTime_ = now;
          lastTapLocation_ = change.location;
        }
        break;
    }
  }
  // Finished touches are still in the map here, so the event includes them. Unchanged fingers are
  // updated to their own location, which clears their previous movement and gives them this
  // event's time.
  TouchSet all;
  for (const auto& [finger, touch] : touches_) {
    const bool changed = std::find(began.begin(), began.end(), touch) != began.end() ||
                         std::find(moved.begin(), moved.end(), touch) != moved.end() ||
                         std::find(ended.begin(), ended.end(), touch) != ended.end() ||
                         std::find(cancelled.begin(), cancelled.end(), touch) != cancelled.end();
    if (!changed) touch->update(touch->locationInView(nullptr), TouchPhase::Stationary, now);
    all.push_back(touch);
  }
  const Event event(now, all);
  // The order of this table is the order of delivery when one batch mixes phases: new touches are
  // announced before others move, end or are cancelled.
  const std::pair<TouchPhase, const TouchSet*> phases[] = {{TouchPhase::Began, &began},
                                                           {TouchPhase::Moved, &moved},
                                                           {TouchPhase::Ended, &ended},
                                                           {TouchPhase::Cancelled, &cancelled}};
  for (const auto& [phase, list] : phases) {
    if (list->empty()) continue;
    for (auto& [recognizer, touches] : byRecognizer(*list)) {
      recognizer->receiveTouches(phase, touches, event);
    }
    deliverToViews(phase, *list, event);
  }
  // Erased only after all delivery, so handlers can still find a lifting finger through
  // touchForFinger and it still counts as active.
  for (int finger : finished) {
    touches_.erase(finger);
    starts_.erase(finger);
  }
}

// Works in two passes. The first settles each touch's delivery state and groups the touches by
// view. The second calls the handlers, once per view with all its touches of this phase.
void TouchDispatcher::deliverToViews(TouchPhase phase, const TouchSet& touches, const Event& event) {
  std::vector<std::pair<std::shared_ptr<View>, TouchSet>> groups;
  for (const auto& touch : touches) {
    if (phase == TouchPhase::Began && touch->delivery_ == Touch::ViewDelivery::Direct) {
      // The recognisers have already received this Began, so one that failed or recognised at once
      // no longer delays the view. A touch marked Delayed is skipped below in later phases too,
      // until deliverDelayedIfReady makes it Direct.
      const bool delayed = std::any_of(
          touch->recognizers_.begin(), touch->recognizers_.end(), [](const auto& recognizer) {
            return recognizer->isEnabled() && recognizer->delaysTouchesBegan() &&
                   recognizer->state() == GestureRecognizerState::Possible;
          });
      if (delayed) {
        touch->delivery_ = Touch::ViewDelivery::Delayed;
      } else {
        touch->beganDelivered_ = true;
      }
    }
    if (touch->delivery_ != Touch::ViewDelivery::Direct || !touch->view_) continue;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
      // A touch held back until this very end was handed over whole already.
      if (touch->endDelivered_) continue;
      // Marked before touchesEnded runs, so a recogniser that takes the touch over from now on
      // doesn't also cause a touchesCancelled.
      touch->endDelivered_ = true;
    }
    auto it = std::find_if(groups.begin(), groups.end(),
                           [&](const auto& g) { return g.first == touch->view_; });
    if (it == groups.end()) {
      groups.push_back({touch->view_, {touch}});
    } else {
      it->second.push_back(touch);
    }
  }
  for (auto& [view, set] : groups) {
    switch (phase) {
      case TouchPhase::Began:
        view->touchesBegan(set, event);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        view->touchesMoved(set, event);
        break;
      case TouchPhase::Ended:
        view->touchesEnded(set, event);
        break;
      case TouchPhase::Cancelled:
        view->touchesCancelled(set, event);
        break;
    }
  }
}

}  // namespace ui
