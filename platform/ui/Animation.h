#pragma once
// The base of layer animations: timing on the process clock (duration, begin time, pacing,
// repeats, reversing, fill) and the delegate told when the animation starts and stops.
// Animations are shared objects; Layer::addAnimation keeps its own copy.

#include <limits>
#include <memory>
#include <optional>

#include "ui/TimingFunction.h"

namespace ui {

class Animation;
class Layer;

// A repeat count that never ends.
inline constexpr double kRepeatForever = std::numeric_limits<double>::infinity();

// What an animation shows outside its active time: nothing (Removed), its first value before
// it begins (Backwards), its last value after it ends (Forwards; keep it on the layer with
// setRemovedOnCompletion(false)), or both.
enum class FillMode { Removed, Forwards, Backwards, Both };

// Told on the main run loop when an animation added to a layer starts (at its begin time) and
// stops: finished is true when it ran to its end, false when it was removed or replaced first.
// Both receive the layer's copy of the animation.
class AnimationDelegate {
 public:
  virtual ~AnimationDelegate() = default;
  virtual void animationDidStart(const std::shared_ptr<Animation>& animation) {}
  virtual void animationDidStop(const std::shared_ptr<Animation>& animation, bool finished) {}
};

class Animation : public std::enable_shared_from_this<Animation> {
 public:
  // The duration an animation of duration 0 runs for.
  static constexpr double kDefaultDuration = 0.25;

  virtual ~Animation() = default;

  // Seconds of one pass; 0 means kDefaultDuration (inside a group: the group's duration).
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  // On the process clock (base::now()); 0 means the moment the animation is added. Inside a
  // group: seconds from the group's start. The layer's copy carries the resolved time.
  double beginTime() const { return beginTime_; }
  void setBeginTime(double time) { beginTime_ = time; }
  TimingFunction timingFunction() const { return timingFunction_; }
  void setTimingFunction(TimingFunction function) { timingFunction_ = function; }
  // Passes to run (fractions allowed); 0 means once; kRepeatForever never ends.
  double repeatCount() const { return repeatCount_; }
  void setRepeatCount(double count) { repeatCount_ = count; }
  // Each pass plays forwards, then backwards (a pass then lasts twice the duration).
  bool autoreverses() const { return autoreverses_; }
  void setAutoreverses(bool autoreverses) { autoreverses_ = autoreverses; }
  bool isRemovedOnCompletion() const { return removedOnCompletion_; }
  void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }
  FillMode fillMode() const { return fillMode_; }
  void setFillMode(FillMode mode) { fillMode_ = mode; }
  // Held strongly, as long as the animation (the layer drops its copy when it ends).
  const std::shared_ptr<AnimationDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<AnimationDelegate> delegate) { delegate_ = std::move(delegate); }

  // ---- Timing ----
  // Seconds from the begin time to the end of the last pass (infinite when repeating forever).
  double activeDuration(double defaultDuration = kDefaultDuration) const;
  // The paced fraction (0...1, what the interpolation uses) shown `localTime` seconds after
  // the begin time, or nullopt when the animation shows nothing then (outside its active time
  // without fill).
  std::optional<double> progressAt(double localTime, double defaultDuration = kDefaultDuration) const;

  // ---- For layers ----
  // A copy with the same settings (the delegate is shared).
  virtual std::shared_ptr<Animation> copy() const = 0;
  // Writes the animation's values at a paced fraction into a presentation copy of a layer.
  virtual void applyTo(Layer& presentation, double progress) const = 0;
  // Called on the layer's copy as it is added to the layer, before anything of it shows.
  virtual void prepareForLayer(const Layer& layer) {}

 protected:
  Animation() = default;
  // Copies the settings of this base into another animation.
  void copyTimingTo(Animation& copy) const;

 private:
  double duration_ = 0;
  double beginTime_ = 0;
  TimingFunction timingFunction_ = TimingFunction::linear();
  double repeatCount_ = 0;
  bool autoreverses_ = false;
  bool removedOnCompletion_ = true;
  FillMode fillMode_ = FillMode::Removed;
  std::shared_ptr<AnimationDelegate> delegate_;
};

}  // namespace ui
