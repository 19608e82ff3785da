#pragma once
// One slice of a pie chart: a shape layer with two animatable angles (radians from 3 o'clock,
// growing clockwise on screen) and its text layer, always its first sublayer.

#include <memory>
#include <optional>
#include <string>

#include "ui/ShapeLayer.h"

namespace ui {
class AnimationDelegate;
class TextLayer;
}  // namespace ui

class PieSliceLayer : public ui::ShapeLayer {
 public:
  static std::shared_ptr<PieSliceLayer> create() { return std::make_shared<PieSliceLayer>(); }

  double value() const { return value_; }
  void setValue(double value) { value_ = value; }
  // value / the sum of all values (0 … 1); 0 when the sum is 0.
  double percentage() const { return percentage_; }
  void setPercentage(double percentage) { percentage_ = percentage; }
  double startAngle() const { return startAngle_; }
  void setStartAngle(double angle);
  double endAngle() const { return endAngle_; }
  void setEndAngle(double angle);
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected) { isSelected_ = selected; }
  const std::optional<std::string>& text() const { return text_; }
  void setText(std::optional<std::string> text) { text_ = std::move(text); }
  // The label (the first sublayer), or null before it was added.
  std::shared_ptr<ui::TextLayer> label() const;

  // Animates the key ("startAngle" or "endAngle") from the angle shown now (from `from` when the
  // slice has never been animated) to `to`, on the default curve, for the open transaction's
  // duration, under the key's name; the layer's own value becomes `to` at once.
  void createArcAnimationForKey(const std::string& key, double from, double to,
                                std::shared_ptr<ui::AnimationDelegate> delegate);

  // "value:%f, percentage:%0.0f, start:%f, end:%f", the angles in degrees.
  std::string description() const;

  // Keys added: "startAngle", "endAngle" (they redraw; explicit animations only).
  ui::LayerValue valueForKey(std::string_view key) const override;
  void setValueForKey(std::string_view key, const ui::LayerValue& value) override;
  bool needsDisplayForKey(std::string_view key) const override;
  std::shared_ptr<ui::Layer> makeCopy() const override;

 protected:
  void copyPropertiesTo(PieSliceLayer& copy) const;

 private:
  double value_ = 0;
  double percentage_ = 0;
  double startAngle_ = 0;
  double endAngle_ = 0;
  bool isSelected_ = false;
  std::optional<std::string> text_;
  // Whether each angle was animated before (and so has a value on screen to start from).
  bool startAnimated_ = false;
  bool endAnimated_ = false;
};
