#pragma once
// A horizontal slider: a thumb on a track between a minimum and a maximum value. Dragging the
// thumb (or touching the track) moves the value: ValueChanged while it moves when continuous,
// else once at the end; TouchDown at the start, TouchUpInside or TouchUpOutside at the end. The
// track is drawn left of the thumb in the minimum tint, right of it in the maximum tint.

#include <map>
#include <memory>

#include "ui/Color.h"
#include "ui/Control.h"

namespace ui {

class Image;

class Slider : public Control {
 public:
  static constexpr double kHeight = 31;
  static constexpr double kThumbSide = 23;

  Slider();
  explicit Slider(const Rect& frame);

  double value() const { return value_; }
  // Kept between the minimum and the maximum.
  void setValue(double value, bool animated = false);
  double minimumValue() const { return minimumValue_; }
  void setMinimumValue(double value);
  double maximumValue() const { return maximumValue_; }
  void setMaximumValue(double value);
  bool isContinuous() const { return continuous_; }
  void setContinuous(bool continuous) { continuous_ = continuous; }

  std::shared_ptr<Image> thumbImageForState(ControlState state) const;
  void setThumbImage(std::shared_ptr<Image> image, ControlState state);
  Color minimumTrackTintColor() const { return minimumTrackTint_; }
  void setMinimumTrackTintColor(Color color);
  Color maximumTrackTintColor() const { return maximumTrackTint_; }
  void setMaximumTrackTintColor(Color color);

  // The thumb's rectangle in the slider's bounds for the value now.
  Rect thumbRect() const;
  Size sizeThatFits(Size size) const override;
  // While the thumb is held, a drag of a superview does not begin: the finger moves the thumb.
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  bool beginTracking(const Touch& touch, const Event& event) override;
  bool continueTracking(const Touch& touch, const Event& event) override;
  void endTracking(const Touch* touch, const Event* event) override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;

 private:
  Size thumbSize() const;
  double valueAt(double x) const;
  void moveTo(double x);

  double value_ = 0;
  double minimumValue_ = 0;
  double maximumValue_ = 1;
  bool continuous_ = true;
  bool movedWhileTracking_ = false;
  std::map<ControlState, std::shared_ptr<Image>> thumbImages_;
  Color minimumTrackTint_ = Color::rgb255(0, 122, 255);
  Color maximumTrackTint_ = Color::rgb255(183, 183, 183);
};

}  // namespace ui
