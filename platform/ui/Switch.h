#pragma once
// An on/off switch: a tap flips it (sliding the thumb) and sends ValueChanged.

#include <memory>

#include "ui/Control.h"

namespace ui {

class Switch : public Control {
 public:
  static constexpr Size kSize{51, 31};

  Switch();
  // The size is always kSize; the frame gives the origin.
  explicit Switch(const Rect& frame);

  bool isOn() const { return on_; }
  // Changes from code send no action.
  void setOn(bool on, bool animated = false);
  Color onTintColor() const { return onTintColor_; }
  void setOnTintColor(Color color);
  Color thumbTintColor() const { return thumbTintColor_; }
  void setThumbTintColor(Color color);

  // Where the thumb rests for the current value (in the switch's bounds).
  Rect thumbFrame() const;
  Size sizeThatFits(Size size) const override { return kSize; }

 protected:
  bool keepsTapsFromSuperviews() const override { return true; }
  void endTracking(const Touch* touch, const Event* event) override;
  void layoutSubviews() override;

 private:
  void applyAppearance();

  bool on_ = false;
  Color onTintColor_ = Color::rgb255(76, 217, 100);
  Color thumbTintColor_ = Color::whiteColor();
  std::shared_ptr<View> track_;
  std::shared_ptr<View> thumb_;
};

}  // namespace ui
