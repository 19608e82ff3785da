#include "ui/Control.h"

#include <algorithm>

#include "ui/Button.h"
#include "ui/TapGestureRecognizer.h"

namespace ui {

namespace {

// The view at the top of the view's hierarchy: the window it shows in, or the root of a detached
// tree.
const View* topOf(const View& view) {
  const View* top = &view;
  while (top->superview()) top = top->superview();
  return top;
}

}  // namespace

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!enabled) {
    highlighted_ = false;
    tracking_ = false;
    trackedTouch_ = nullptr;
  }
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

ControlState Control::state() const {
  uint32_t state = 0;
  if (highlighted_) state |= uint32_t(ControlState::Highlighted);
  if (!enabled_) state |= uint32_t(ControlState::Disabled);
  if (selected_) state |= uint32_t(ControlState::Selected);
  return static_cast<ControlState>(state);
}

void Control::setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment) {
  horizontalAlignment_ = alignment;
  contentAlignmentDidChange();
}

void Control::setContentVerticalAlignment(ControlContentVerticalAlignment alignment) {
  verticalAlignment_ = alignment;
  contentAlignmentDidChange();
}

void Control::addTarget(const void* target, std::string name, Action action, ControlEvents events) {
  if (target != nullptr || !name.empty()) {
    for (const auto& entry : actions_) {
      if (entry.target == target && entry.name == name && entry.events == events) return;
    }
  }
  actions_.push_back(TargetAction{target, std::move(name), std::move(action), events});
}

void Control::removeTarget(const void* target, std::string_view name, ControlEvents events) {
  const uint32_t removed = static_cast<uint32_t>(events);
  for (auto& entry : actions_) {
    if (target != nullptr && entry.target != target) continue;
    if (!name.empty() && entry.name != name) continue;
    entry.events = static_cast<ControlEvents>(static_cast<uint32_t>(entry.events) & ~removed);
  }
  std::erase_if(actions_, [](const TargetAction& entry) { return entry.events == ControlEvents::None; });
}

bool Control::hasActionsForControlEvents(ControlEvents events) const {
  return std::any_of(actions_.begin(), actions_.end(),
                     [&](const TargetAction& entry) { return entry.events & events; });
}

void Control::sendActionsForControlEvents(ControlEvents events) {
  auto self = shared_from_this();
  auto actions = actions_;
  for (const auto& entry : actions) {
    if ((entry.events & events) && entry.action) entry.action(*this);
  }
}

bool Control::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  // A button answers a tap through its actions: one with none (a clear cover kept for its
  // highlight or a long press) leaves the tap to the views behind it.
  const bool answersTaps =
      dynamic_cast<const Button*>(this) == nullptr || hasActionsForControlEvents(ControlEvents::AllTouchEvents);
  if (enabled_ && recognizer.view() != this && keepsTapsFromSuperviews() && answersTaps) {
    const auto* tap = dynamic_cast<const TapGestureRecognizer*>(&recognizer);
    if (tap != nullptr && tap->isPlainTap()) return false;
  }
  return View::gestureRecognizerShouldBegin(recognizer);
}

bool Control::isInsideForTracking(const Touch& touch) const {
  const Point p = touch.locationInView(this);
  return bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(p);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    View::touchesBegan(touches, event);
    return;
  }
  if (tracking_ || touches.empty()) return;
  auto self = shared_from_this();
  const Touch& touch = *touches.front();
  trackedTouch_ = &touch;
  touchInside_ = true;
  tracking_ = beginTracking(touch, event);
  setHighlighted(true);
  sendActionsForControlEvents(touch.tapCount() > 1 ? ControlEvents::TouchDown | ControlEvents::TouchDownRepeat
                                                   : ControlEvents::TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    View::touchesMoved(touches, event);
    return;
  }
  if (trackedTouch_ == nullptr) return;
  auto it = std::find_if(touches.begin(), touches.end(), [&](const auto& t) { return t.get() == trackedTouch_; });
  if (it == touches.end()) return;
  auto self = shared_from_this();
  const Touch& touch = **it;
  const bool wasInside = touchInside_;
  touchInside_ = isInsideForTracking(touch);
  setHighlighted(touchInside_);
  if (tracking_) tracking_ = continueTracking(touch, event);
  ControlEvents events = touchInside_ ? ControlEvents::TouchDragInside : ControlEvents::TouchDragOutside;
  if (wasInside != touchInside_) {
    events = events | (touchInside_ ? ControlEvents::TouchDragEnter : ControlEvents::TouchDragExit);
  }
  sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
  if (!enabled_) {
    View::touchesEnded(touches, event);
    return;
  }
  if (trackedTouch_ == nullptr) return;
  auto it = std::find_if(touches.begin(), touches.end(), [&](const auto& t) { return t.get() == trackedTouch_; });
  if (it == touches.end()) return;
  auto self = shared_from_this();
  const Touch& touch = **it;
  if (topOf(*this) != touch.window()) {
    // The control left the window it was touched in while the finger held it (its screen went
    // away): whoever handles its actions may be gone with the screen, so the touch ends without one.
    tracking_ = false;
    trackedTouch_ = nullptr;
    touchInside_ = false;
    setHighlighted(false);
    return;
  }
  touchInside_ = isInsideForTracking(touch);
  tracking_ = false;
  trackedTouch_ = nullptr;
  endTracking(&touch, &event);
  setHighlighted(false);
  sendActionsForControlEvents(touchInside_ ? ControlEvents::TouchUpInside : ControlEvents::TouchUpOutside);
  touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
  if (trackedTouch_ == nullptr) {
    View::touchesCancelled(touches, event);
    return;
  }
  auto self = shared_from_this();
  tracking_ = false;
  trackedTouch_ = nullptr;
  touchInside_ = false;
  cancelTracking(&event);
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvents::TouchCancel);
}

}  // namespace ui
