/*
 * Maps a value to a thumb position and a touch back to a value. thumbRect does the first and
 * valueAt the second, both from thumbSize, so they must keep agreeing on the thumb's travel.
 * Touches run through moveTo, which sets the value and sends ValueChanged, or leaves that to
 * endTracking when the slider is not continuous. setValue itself sends nothing.
 */
#include "ui/Slider.h"

#include <algorithm>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/Touch.h"

namespace ui {

Slider::Slider() : Slider(Rect{}) {}

Slider::Slider(const Rect& frame) : Control(frame) { setBackgroundColor(Color::clear()); }

void Slider::setValue(double value, bool) {
  // std::clamp needs its lower bound not above its upper one, which the inner max ensures.
  const double kept = std::clamp(value, minimumValue_, std::max(minimumValue_, maximumValue_));
  if (kept == value_) return;
  value_ = kept;
  setNeedsDisplay();
}

// A minimum above the maximum pulls the maximum up with it, then the value is clamped again: with
// 0 to 1 and a value of 0.5, a minimum of 2 makes all three 2.
void Slider::setMinimumValue(double value) {
  minimumValue_ = value;
  if (maximumValue_ < minimumValue_) maximumValue_ = minimumValue_;
  setValue(value_);
}

void Slider::setMaximumValue(double value) {
  maximumValue_ = value;
  if (minimumValue_ > maximumValue_) minimumValue_ = maximumValue_;
  setValue(value_);
}

// A state without an entry falls back to the Normal image. An entry holding null counts as found,
// so it returns null without the fallback.
std::shared_ptr<Image> Slider::thumbImageForState(ControlState state) const {
  auto found = thumbImages_.find(state);
  if (found != thumbImages_.end()) return found->second;
  found = thumbImages_.find(ControlState::Normal);
  return found != thumbImages_.end() ? found->second : nullptr;
}

void Slider::setThumbImage(std::shared_ptr<Image> image, ControlState state) {
  thumbImages_[state] = std::move(image);
  setNeedsDisplay();
}

void Slider::setMinimumTrackTintColor(Color color) {
  minimumTrackTint_ = color;
  setNeedsDisplay();
}

void Slider::setMaximumTrackTintColor(Color color) {
  maximumTrackTint_ = color;
  setNeedsDisplay();
}

Size Slider::thumbSize() const {
  const auto image = thumbImageForState(state());
  if (image && !image->isEmpty()) return image->size();
  return {kThumbSide, kThumbSide};
}

// The left edge travels the width less the thumb: 223 wide with a 23 thumb leaves 200, so 0.25 of
// the range puts x at 50. An empty range puts the thumb at the left end.
Rect Slider::thumbRect() const {
  const Size thumb = thumbSize();
  const Size size = bounds().size;
  const double range = maximumValue_ - minimumValue_;
  const double fraction = range > 0 ? (value_ - minimumValue_) / range : 0;
  const double x = std::max(0.0, size.width - thumb.width) * fraction;
  return Rect::make(x, (size.height - thumb.height) / 2, thumb.width, thumb.height);
}

Size Slider::sizeThatFits(Size size) const { return {size.width, std::max(kHeight, thumbSize().height)}; }

double Slider::valueAt(double x) const {
  const double thumb = thumbSize().width;
  const double travel = bounds().size.width - thumb;
  const double fraction = travel > 0 ? std::clamp((x - thumb / 2) / travel, 0.0, 1.0) : 0;
  return minimumValue_ + fraction * (maximumValue_ - minimumValue_);
}

void Slider::moveTo(double x) {
  const double before = value_;
  setValue(valueAt(x));
  // Compares after clamping, so dragging on past an end sends no further events.
  if (value_ != before) {
    movedWhileTracking_ = true;
    if (continuous_) sendActionsForControlEvents(ControlEvents::ValueChanged);
  }
}

bool Slider::beginTracking(const Touch& touch, const Event&) {
  movedWhileTracking_ = false;
  moveTo(touch.locationInView(this).x);
  return true;
}

bool Slider::continueTracking(const Touch& touch, const Event&) {
  moveTo(touch.locationInView(this).x);
  return true;
}

void Slider::endTracking(const Touch*, const Event*) {
  if (!continuous_ && movedWhileTracking_) sendActionsForControlEvents(ControlEvents::ValueChanged);
}

void Slider::drawRect(GraphicsContext& context, const Rect&) {
  const Rect thumb = thumbRect();
  const double middle = bounds().size.height / 2;
  // The two track colours meet under the thumb's centre; the thumb is drawn last and covers the
  // joint.
  const double split = thumb.midX();
  context.setFillColor(minimumTrackTint_);
  context.fillRect(Rect::make(0, middle - 1, split, 2));
  context.setFillColor(maximumTrackTint_);
  context.fillRect(Rect::make(split, middle - 1, std::max(0.0, bounds().size.width - split), 2));
  if (const auto image = thumbImageForState(state()); image && !image->isEmpty()) {
    context.drawImage(*image, thumb);
    return;
  }
  context.setFillColor(Color::whiteColor());
  context.fillEllipse(thumb);
}

bool Slider::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  // Only pans of other views are refused, and only during tracking; the rest is left to Control.
  if (recognizer.view() != this && isTracking() && dynamic_cast<PanGestureRecognizer*>(&recognizer) != nullptr)
    return false;
  return Control::gestureRecognizerShouldBegin(recognizer);
}

}  // namespace ui
