/*
 * Lets the animation system drive a slice's two angles by name. The key-based accessors send the
 * angle keys to the typed setters and leave other keys to the shape layer, while
 * needsDisplayForKey makes both angles redraw. createArcAnimationForKey builds on them: it adds an
 * animation under the key, then writes the target through setValueForKey.
 */
#include "widgets/PieSliceLayer.h"

#include <fmt/format.h>

#include <numbers>

#include "ui/BasicAnimation.h"
#include "ui/TextLayer.h"
#include "ui/TimingFunction.h"
#include "ui/Transaction.h"

namespace {

bool isAngleKey(std::string_view key) { return key == "startAngle" || key == "endAngle"; }

}  // namespace

void PieSliceLayer::setStartAngle(double angle) {
  // Must come before the assignment, because it passes on the old angle.
  willChangeValue("startAngle", startAngle_);
  startAngle_ = angle;
}

void PieSliceLayer::setEndAngle(double angle) {
  willChangeValue("endAngle", endAngle_);
  endAngle_ = angle;
}

std::shared_ptr<ui::TextLayer> PieSliceLayer::label() const {
  if (sublayers().empty()) return nullptr;
  return std::dynamic_pointer_cast<ui::TextLayer>(sublayers().front());
}

void PieSliceLayer::createArcAnimationForKey(const std::string& key, double from, double to,
                                             std::shared_ptr<ui::AnimationDelegate> delegate) {
  auto arc = ui::BasicAnimation::create(key);
  ui::LayerValue start = from;
  // The key must be one of the two angle keys: any other would use the end angle's flag.
  bool& animated = key == "startAngle" ? startAnimated_ : endAnimated_;
  if (animated) {
    // An interrupted slice goes on from where it is seen: asked to go from 0 to 2 while showing
    // 1.2, it starts at 1.2.
    const ui::LayerValue shown = presentationValueForKey(key);
    if (std::holds_alternative<double>(shown)) start = shown;
  }
  arc->setFromValue(start);
  arc->setToValue(to);
  arc->setDelegate(std::move(delegate));
  arc->setTimingFunction(ui::TimingFunction::defaultCurve());
  // As long as the open transaction says (the chart's animation speed).
  arc->setDuration(ui::Transaction::animationDuration());
  addAnimation(arc, key);
  animated = true;
  setValueForKey(key, to);
}

std::string PieSliceLayer::description() const {
  return fmt::format("value:{:f}, percentage:{:0.0f}, start:{:f}, end:{:f}", value_, percentage_,
                     startAngle_ * 180 / std::numbers::pi, endAngle_ * 180 / std::numbers::pi);
}

ui::LayerValue PieSliceLayer::valueForKey(std::string_view key) const {
  if (key == "startAngle") return startAngle_;
  if (key == "endAngle") return endAngle_;
  return ui::ShapeLayer::valueForKey(key);
}

void PieSliceLayer::setValueForKey(std::string_view key, const ui::LayerValue& value) {
  if (isAngleKey(key)) {
    if (const double* angle = std::get_if<double>(&value)) {
      if (key == "startAngle") {
        setStartAngle(*angle);
      } else {
        setEndAngle(*angle);
      }
    }
    // An angle key whose value holds no double is dropped and does not reach the base class.
    return;
  }
  ui::ShapeLayer::setValueForKey(key, value);
}

bool PieSliceLayer::needsDisplayForKey(std::string_view key) const {
  return isAngleKey(key) || ui::ShapeLayer::needsDisplayForKey(key);
}

std::shared_ptr<ui::Layer> PieSliceLayer::makeCopy() const {
  auto copy = std::make_shared<PieSliceLayer>();
  copyPropertiesTo(*copy);
  return copy;
}

void PieSliceLayer::copyPropertiesTo(PieSliceLayer& copy) const {
  // The two animated flags are left out, so a copy's first animation starts at the `from` it is
  // given.
  ui::ShapeLayer::copyPropertiesTo(copy);
  copy.value_ = value_;
  copy.percentage_ = percentage_;
  copy.startAngle_ = startAngle_;
  copy.endAngle_ = endAngle_;
  copy.isSelected_ = isSelected_;
  copy.text_ = text_;
}
