/*
 * Turns a time since an animation's begin into the paced fraction to draw. progressAt() folds the
 * time into one pass, using activeDuration() to find the end.
 */
#include "ui/Animation.h"

#include <algorithm>
#include <cmath>

namespace ui {

double Animation::activeDuration(double defaultDuration) const {
  const double duration = duration_ > 0 ? duration_ : defaultDuration;
  const double cycle = autoreverses_ ? 2 * duration : duration;
  const double passes = repeatCount_ > 0 ? repeatCount_ : 1;
  // Returned directly, because infinity times a cycle of 0 would not be a number.
  if (std::isinf(passes)) return passes;
  return cycle * passes;
}

std::optional<double> Animation::progressAt(double localTime, double defaultDuration) const {
  const double duration = duration_ > 0 ? duration_ : defaultDuration;
  if (duration <= 0) return std::nullopt;
  const double cycle = autoreverses_ ? 2 * duration : duration;
  const double total = activeDuration(defaultDuration);
  const bool fillsBackwards = fillMode_ == FillMode::Backwards || fillMode_ == FillMode::Both;
  const bool fillsForwards = fillMode_ == FillMode::Forwards || fillMode_ == FillMode::Both;

  double within = 0;  // seconds into the current pass
  if (localTime < 0) {
    if (!fillsBackwards) return std::nullopt;
    within = 0;
  } else if (localTime >= total) {
    if (!fillsForwards) return std::nullopt;
    // A fractional count stops mid-pass: 2.5 passes of 1 second hold at 0.5.
    within = std::fmod(total, cycle);
    // A whole number of passes ends where a pass ends.
    if (within < 1e-9) within = cycle;
  } else {
    within = std::fmod(localTime, cycle);
  }
  double fraction = within / duration;
  // The way back mirrors the way out: with a duration of 1, 1.5 seconds gives 0.5. At the full
  // cycle it gives 0, so a reversed animation filling forwards rests on its first value.
  if (autoreverses_ && within > duration) fraction = (cycle - within) / duration;
  return timingFunction_.evaluate(std::clamp(fraction, 0.0, 1.0));
}

void Animation::copyTimingTo(Animation& copy) const {
  copy.duration_ = duration_;
  copy.beginTime_ = beginTime_;
  copy.timingFunction_ = timingFunction_;
  copy.repeatCount_ = repeatCount_;
  copy.autoreverses_ = autoreverses_;
  copy.removedOnCompletion_ = removedOnCompletion_;
  copy.fillMode_ = fillMode_;
  copy.delegate_ = delegate_;
}

}  // namespace ui
