/*
 * Draws an on/off control from two views, a track and a thumb, whose place and colors follow on_.
 * A finished touch flips the value through setOn and then sends the action. setOn stores the value
 * before it moves the thumb, because thumbFrame and applyAppearance both read it.
 */
#include "ui/Switch.h"

namespace ui {

namespace {
constexpr double kThumbInset = 2;
constexpr double kAnimationDuration = 0.25;
}  // namespace

Switch::Switch() : Switch(Rect{}) {}

Switch::Switch(const Rect& frame)
    : Control(Rect{frame.origin, kSize}),
      track_(std::make_shared<View>(Rect{{0, 0}, kSize})),
      thumb_(std::make_shared<View>()) {
  track_->setUserInteractionEnabled(false);
  track_->layer()->setCornerRadius(kSize.height / 2);
  track_->layer()->setBorderWidth(1.5);
  thumb_->setUserInteractionEnabled(false);
  thumb_->layer()->setCornerRadius((kSize.height - 2 * kThumbInset) / 2);
  thumb_->layer()->setShadowOpacity(0.25);
  thumb_->layer()->setShadowOffset({0, 2});
  addSubview(track_);
  addSubview(thumb_);
  thumb_->setFrame(thumbFrame());
  applyAppearance();
}

Rect Switch::thumbFrame() const {
  // The thumb is 31 - 2 * 2 = 27 points wide, so its x is 2 when off and 51 - 2 - 27 = 22 when on.
  const double side = kSize.height - 2 * kThumbInset;
  return Rect::make(on_ ? kSize.width - kThumbInset - side : kThumbInset, kThumbInset, side, side);
}

void Switch::applyAppearance() {
  track_->setBackgroundColor(on_ ? onTintColor_ : Color::whiteColor());
  track_->layer()->setBorderColor(on_ ? onTintColor_ : Color::white(0.9));
  thumb_->setBackgroundColor(thumbTintColor_);
}

void Switch::setOn(bool on, bool animated) {
  // An unchanged value starts no animation.
  if (on_ == on) return;
  on_ = on;
  auto move = [this] {
    thumb_->setFrame(thumbFrame());
    applyAppearance();
  };
  if (animated) {
    View::animate(kAnimationDuration, move);
  } else {
    move();
  }
}

void Switch::setOnTintColor(Color color) {
  onTintColor_ = color;
  applyAppearance();
}

void Switch::setThumbTintColor(Color color) {
  thumbTintColor_ = color;
  applyAppearance();
}

void Switch::layoutSubviews() {
  track_->setFrame(Rect{{0, 0}, kSize});
  thumb_->setFrame(thumbFrame());
}

void Switch::endTracking(const Touch* touch, const Event*) {
  if (touch == nullptr) return;
  // A finger lifted up to kTouchSlop outside the bounds still counts; farther away the value
  // stays.
  if (!bounds().insetBy(-kTouchSlop, -kTouchSlop).contains(touch->locationInView(this))) return;
  setOn(!on_, true);
  // Sent after the flip, so handlers read the new value from isOn.
  sendActionsForControlEvents(ControlEvents::ValueChanged);
}

}  // namespace ui
