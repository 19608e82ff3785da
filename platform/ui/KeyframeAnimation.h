#pragma once
// Animates one property through a list of values at given fractions of the duration (key
// times), linearly or in steps, each segment with its own pacing.

#include <memory>
#include <string>
#include <vector>

#include "ui/Animation.h"
#include "ui/Layer.h"
#include "ui/TimingFunction.h"

namespace ui {

// Linear: values are interpolated between key times. Discrete: each value holds from its key
// time until the next one.
enum class CalculationMode { Linear, Discrete };

class KeyframeAnimation : public Animation {
 public:
  static std::shared_ptr<KeyframeAnimation> create(std::string keyPath) {
    auto animation = std::make_shared<KeyframeAnimation>();
    animation->setKeyPath(std::move(keyPath));
    return animation;
  }

  const std::string& keyPath() const { return keyPath_; }
  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }
  const std::vector<LayerValue>& values() const { return values_; }
  void setValues(std::vector<LayerValue> values) { values_ = std::move(values); }
  // Rising fractions from 0 to 1, one per value (linear mode: the first 0 and the last 1).
  // Empty, or of the wrong count, spreads the values evenly.
  const std::vector<double>& keyTimes() const { return keyTimes_; }
  void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
  // One per segment (values - 1); missing ones are linear.
  const std::vector<TimingFunction>& timingFunctions() const { return timingFunctions_; }
  void setTimingFunctions(std::vector<TimingFunction> functions) {
    timingFunctions_ = std::move(functions);
  }
  CalculationMode calculationMode() const { return calculationMode_; }
  void setCalculationMode(CalculationMode mode) { calculationMode_ = mode; }

  // The value at a fraction of the duration (after the animation's own pacing); monostate
  // without values.
  LayerValue valueAt(double progress) const;

  std::shared_ptr<Animation> copy() const override;
  void applyTo(Layer& presentation, double progress) const override;

 private:
  // The key time of value i, from keyTimes or spread evenly.
  double keyTime(size_t index) const;

  std::string keyPath_;
  std::vector<LayerValue> values_;
  std::vector<double> keyTimes_;
  std::vector<TimingFunction> timingFunctions_;
  CalculationMode calculationMode_ = CalculationMode::Linear;
};

}  // namespace ui
