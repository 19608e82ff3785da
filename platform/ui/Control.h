#pragma once
// The base of controls: a view with states (enabled, selected, highlighted) that tracks a touch
// and sends actions to its targets for control events (touch down, touch up inside, value
// changed ...).

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/View.h"

namespace ui {

// Bits, combined with |.
enum class ControlEvents : uint32_t {
  None = 0,
  TouchDown = 1u << 0,
  TouchDownRepeat = 1u << 1,
  TouchDragInside = 1u << 2,
  TouchDragOutside = 1u << 3,
  TouchDragEnter = 1u << 4,
  TouchDragExit = 1u << 5,
  TouchUpInside = 1u << 6,
  TouchUpOutside = 1u << 7,
  TouchCancel = 1u << 8,
  ValueChanged = 1u << 12,
  EditingDidBegin = 1u << 16,
  EditingChanged = 1u << 17,
  EditingDidEnd = 1u << 18,
  EditingDidEndOnExit = 1u << 19,
  AllTouchEvents = 0x00000FFFu,
  AllEditingEvents = 0x000F0000u,
  AllEvents = 0xFFFFFFFFu,
};
constexpr ControlEvents operator|(ControlEvents a, ControlEvents b) {
  return static_cast<ControlEvents>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool operator&(ControlEvents a, ControlEvents b) {
  return (static_cast<uint32_t>(a) & static_cast<uint32_t>(b)) != 0;
}

// Bits; Normal is none of them.
enum class ControlState : uint32_t { Normal = 0, Highlighted = 1u << 0, Disabled = 1u << 1, Selected = 1u << 2 };
constexpr ControlState operator|(ControlState a, ControlState b) {
  return static_cast<ControlState>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

enum class ControlContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ControlContentVerticalAlignment { Center, Top, Bottom, Fill };

class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  // How far outside its bounds a dragged finger still counts as inside.
  static constexpr double kTouchSlop = 70;

  using View::View;

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isSelected() const { return selected_; }
  void setSelected(bool selected);
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool highlighted);
  ControlState state() const;
  bool isTracking() const { return tracking_; }
  bool isTouchInside() const { return touchInside_; }

  ControlContentHorizontalAlignment contentHorizontalAlignment() const { return horizontalAlignment_; }
  void setContentHorizontalAlignment(ControlContentHorizontalAlignment alignment);
  ControlContentVerticalAlignment contentVerticalAlignment() const { return verticalAlignment_; }
  void setContentVerticalAlignment(ControlContentVerticalAlignment alignment);

  // ---- Targets and actions ----
  // An action of a target under a name for some events; the same target, name and events again
  // is not added twice.
  void addTarget(const void* target, std::string name, Action action, ControlEvents events);
  void addTarget(Action action, ControlEvents events) { addTarget(nullptr, {}, std::move(action), events); }
  // Removes the target's actions of that name (all names when empty) for those events; a null
  // target removes the actions of every target.
  void removeTarget(const void* target, std::string_view name, ControlEvents events);
  // Whether some action is registered for one of the events.
  bool hasActionsForControlEvents(ControlEvents events) const;
  void sendActionsForControlEvents(ControlEvents events);

  void touchesBegan(const TouchSet& touches, const Event& event) override;
  void touchesMoved(const TouchSet& touches, const Event& event) override;
  void touchesEnded(const TouchSet& touches, const Event& event) override;
  void touchesCancelled(const TouchSet& touches, const Event& event) override;
  // An enabled control that keeps taps (keepsTapsFromSuperviews) lets no single-finger single-tap
  // recogniser of a superview begin on a touch of its own: its tracking answers the tap.
  // Recognisers on the control itself, and other gestures, are not held back.
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  // ---- Hooks ----
  // Whether a tap on the control is the control's rather than a superview's tap recogniser's.
  virtual bool keepsTapsFromSuperviews() const { return false; }
  // Return false to stop tracking the touch.
  virtual bool beginTracking(const Touch& touch, const Event& event) { return true; }
  virtual bool continueTracking(const Touch& touch, const Event& event) { return true; }
  virtual void endTracking(const Touch* touch, const Event* event) {}
  virtual void cancelTracking(const Event* event) {}
  // After enabled, selected or highlighted changed.
  virtual void stateDidChange() {}
  // After a content alignment changed.
  virtual void contentAlignmentDidChange() { setNeedsLayout(); }

 private:
  struct TargetAction {
    const void* target = nullptr;
    std::string name;
    Action action;
    ControlEvents events = ControlEvents::None;
  };
  bool isInsideForTracking(const Touch& touch) const;

  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
  bool tracking_ = false;
  bool touchInside_ = false;
  const Touch* trackedTouch_ = nullptr;
  ControlContentHorizontalAlignment horizontalAlignment_ = ControlContentHorizontalAlignment::Center;
  ControlContentVerticalAlignment verticalAlignment_ = ControlContentVerticalAlignment::Center;
  std::vector<TargetAction> actions_;
};

}  // namespace ui
