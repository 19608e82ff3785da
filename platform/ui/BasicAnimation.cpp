/*
 * Works out the two ends of an animation from whichever of from, to and by are set, blends them at
 * a fraction and writes the result to the layer.
 */
#include "ui/BasicAnimation.h"

#include "ui/LayerValueMath.h"

namespace ui {

namespace {

bool isSet(const LayerValue& value) { return !std::holds_alternative<std::monostate>(value); }

}  // namespace

// The order of the tests is the priority, so by is ignored once from and to are set. From 10 with
// by 5 runs 10 to 15; by 5 with to 20 runs 15 to 20.
LayerValue BasicAnimation::valueAt(double progress, const LayerValue& underlying) const {
  LayerValue from = underlying;
  LayerValue to = underlying;
  if (isSet(fromValue_) && isSet(toValue_)) {
    from = fromValue_;
    to = toValue_;
  } else if (isSet(fromValue_) && isSet(byValue_)) {
    from = fromValue_;
    to = addLayerValues(fromValue_, byValue_);
  } else if (isSet(byValue_) && isSet(toValue_)) {
    from = subtractLayerValues(toValue_, byValue_);
    to = toValue_;
  } else if (isSet(fromValue_)) {
    from = fromValue_;
  } else if (isSet(toValue_)) {
    to = toValue_;
  } else if (isSet(byValue_)) {
    to = addLayerValues(underlying, byValue_);
  }
  return interpolateLayerValues(from, to, progress);
}

std::shared_ptr<Animation> BasicAnimation::copy() const {
  auto copy = std::make_shared<BasicAnimation>();
  copyTimingTo(*copy);
  copy->keyPath_ = keyPath_;
  copy->fromValue_ = fromValue_;
  copy->toValue_ = toValue_;
  copy->byValue_ = byValue_;
  return copy;
}

void BasicAnimation::applyTo(Layer& presentation, double progress) const {
  const LayerValue underlying = presentation.valueForKey(keyPath_);
  // A key path that gives no value leaves the layer untouched.
  if (!isSet(underlying)) return;
  presentation.setValueForKey(keyPath_, valueAt(progress, underlying));
}

}  // namespace ui
