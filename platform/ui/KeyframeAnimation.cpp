/*
 * Computes a property's value at a given progress and writes it to the presentation layer.
 * applyTo() calls valueAt(), which finds the current segment through keyTime() and either holds
 * its first value or blends its two ends.
 */
#include "ui/KeyframeAnimation.h"

#include <algorithm>
#include <cmath>

#include "ui/LayerValueMath.h"

namespace ui {

// The index must be below the number of values, which valueAt() ensures.
double KeyframeAnimation::keyTime(size_t index) const {
  const size_t count = values_.size();
  if (calculationMode_ == CalculationMode::Discrete) {
    // n values hold for n intervals; n + 1 key times (the last closing the final interval) are
    // accepted too.
    if (keyTimes_.size() == count || keyTimes_.size() == count + 1) return keyTimes_[index];
    // Four values start at 0, 0.25, 0.5 and 0.75, so the last one also holds for a quarter; in
    // linear mode they fall at 0, 1/3, 2/3 and 1.
    return static_cast<double>(index) / static_cast<double>(count);
  }
  if (keyTimes_.size() == count) return keyTimes_[index];
  return count < 2 ? 0 : static_cast<double>(index) / static_cast<double>(count - 1);
}

LayerValue KeyframeAnimation::valueAt(double progress) const {
  const size_t count = values_.size();
  if (count == 0) return {};
  if (count == 1) return values_.front();
  // The last key time at or before the progress.
  size_t segment = 0;
  while (segment + 1 < count && keyTime(segment + 1) <= progress) ++segment;
  if (calculationMode_ == CalculationMode::Discrete) return values_[segment];
  if (segment + 1 >= count) return values_.back();
  const double start = keyTime(segment);
  const double end = keyTime(segment + 1);
  // Before the first key time the first value holds.
  if (progress <= start) return values_[segment];
  // With key times 0, 0.5 and 1, progress 0.75 is in segment 1 at fraction 0.5, which that
  // segment's timing function then bends.
  double fraction = end > start ? (progress - start) / (end - start) : 1;
  if (segment < timingFunctions_.size()) fraction = timingFunctions_[segment].evaluate(fraction);
  return interpolateLayerValues(values_[segment], values_[segment + 1], fraction);
}

std::shared_ptr<Animation> KeyframeAnimation::copy() const {
  auto copy = std::make_shared<KeyframeAnimation>();
  copyTimingTo(*copy);
  copy->keyPath_ = keyPath_;
  copy->values_ = values_;
  copy->keyTimes_ = keyTimes_;
  copy->timingFunctions_ = timingFunctions_;
  copy->calculationMode_ = calculationMode_;
  return copy;
}

void KeyframeAnimation::applyTo(Layer& presentation, double progress) const {
  if (values_.empty()) return;
  // A key path for which the layer has no value is left alone.
  if (std::holds_alternative<std::monostate>(presentation.valueForKey(keyPath_))) return;
  presentation.setValueForKey(keyPath_, valueAt(progress));
}

}  // namespace ui
