/*
 * Shakes the button from a repeating timer: djitter starts it, and each tick of doudong either
 * plays one shake and counts it in ccc_ or, once count_ is reached, stops the timer and clears the
 * counter for the next start.
 */
#include "widgets/AnimEGOImageButton.h"

#include "base/Timer.h"
#include "ui/BasicAnimation.h"

AnimEGOImageButton::AnimEGOImageButton(const ui::Rect& frame) : ui::Button(ui::ButtonType::Custom, frame) {}

AnimEGOImageButton::~AnimEGOImageButton() {
  if (timer_) timer_->invalidate();
}

void AnimEGOImageButton::djitter() {
  if (jitter_) doudong2();
}

void AnimEGOImageButton::doudong2() {
  // A second start must not leave the first timer running with nobody to stop it.
  if (timer_) timer_->invalidate();
  // Ends with the button (see the destructor).
  timer_ = base::Timer::scheduled(kShakeInterval, true, [this](base::Timer&) { doudong(); });
}

void AnimEGOImageButton::doudong() {
  // With count_ at 2 the ticks at one and two seconds shake and the third stops the timer.
  if (ccc_ != count_) {
    shakeAnimationForView(*this);
    return;
  }
  if (timer_ && timer_->isValid()) timer_->invalidate();
  timer_.reset();
  ccc_ = 0;
}

void AnimEGOImageButton::shakeAnimationForView(ui::View& view) {
  ++ccc_;
  const ui::Point position = view.layer()->position();
  auto shake = ui::BasicAnimation::create("position");
  shake->setFromValue(ui::Point{position.x + kShakeDistance, position.y});
  shake->setToValue(ui::Point{position.x - kShakeDistance, position.y});
  shake->setDuration(kShakeDuration);
  // A swing and its reverse take 0.14 s, two repeats 0.28 s, so a shake is over before the next
  // tick.
  shake->setAutoreverses(true);
  shake->setRepeatCount(2);
  view.layer()->addAnimation(shake, "");
}
