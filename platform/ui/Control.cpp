#include "ui/Control.h"

#include <algorithm>
#include <unordered_map>

#include "ui/Button.h"
#include "ui/KeepsEditing.h"
#include "ui/Keyboard.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextInput.h"

namespace ui {

namespace {

// The view at the top of the view's hierarchy: the window it shows in, or the root of a detached
// tree.
const View* topOf(const View& view) {
  const View* top = &view;
  while (top->superview()) top = top->superview();
  return top;
}

// What each pressed control found being edited as the press began (the editing a click interrupts).
std::unordered_map<const Control*, const TextInput*>& editingAtPress() {
  static std::unordered_map<const Control*, const TextInput*> pressed;
  return pressed;
}

const TextInput* takeEditingAtPress(const Control& control) {
  auto& pressed = editingAtPress();
  const auto found = pressed.find(&control);
  if (found == pressed.end()) return nullptr;
  const TextInput* input = found->second;
  pressed.erase(found);
  return input;
}

// One rule for every screen: a tap a control acts on first ends the editing of an input
// elsewhere in its window that was under way when the press began, so that the input commits its
// text (a composition included) and gives up the focus before the action runs, whether or not the
// screen puts the keyboard away on taps of its own. Left alone: an input itself (it takes the
// focus over as it is tapped), an input the control's own press gave the focus to (a key that
// brings the keyboard back), a control inside the input or around it (a field's clear button), a
// key of the keyboard the input shows in place of the system's (it types into the input), and a
// control inside a view that keeps the editing (KeepsEditing: a form that ends the typing
// itself). An input that refuses to end goes on editing and the control still acts.
void endEditingElsewhere(Control& control, const TextInput* editingWhenPressed) {
  TextInput* input = Keyboard::shared().firstResponder();
  if (input == nullptr || input != editingWhenPressed || dynamic_cast<TextInput*>(&control) != nullptr) return;
  View& owner = input->inputOwnerView();
  if (control.isDescendantOfView(&owner) || owner.isDescendantOfView(&control)) return;
  if (topOf(owner) != topOf(control)) return;
  if (const auto& keys = input->inputView(); keys != nullptr && control.isDescendantOfView(keys.get())) return;
  for (const View* around = &control; around != nullptr; around = around->superview()) {
    if (dynamic_cast<const KeepsEditing*>(around) != nullptr) return;
  }
  input->resignFirstResponder();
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
  editingAtPress()[this] = Keyboard::shared().firstResponder();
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
  const TextInput* editingWhenPressed = takeEditingAtPress(*this);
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
  if (touchInside_) endEditingElsewhere(*this, editingWhenPressed);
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
  takeEditingAtPress(*this);
  tracking_ = false;
  trackedTouch_ = nullptr;
  touchInside_ = false;
  cancelTracking(&event);
  setHighlighted(false);
  sendActionsForControlEvents(ControlEvents::TouchCancel);
}

}  // namespace ui
