#pragma once
// A layer that paints a linear gradient over its bounds, above its background.

#include <memory>
#include <vector>

#include "ui/Layer.h"

namespace ui {

class GradientLayer : public Layer {
 public:
  static std::shared_ptr<GradientLayer> create() { return std::make_shared<GradientLayer>(); }

  const std::vector<Color>& colors() const { return colors_; }
  void setColors(std::vector<Color> colors);
  // One per colour, rising from 0 to 1; empty spreads the colours evenly.
  const std::vector<double>& locations() const { return locations_; }
  void setLocations(std::vector<double> locations);
  // In the unit square of the bounds: (0, 0) top-left, (1, 1) bottom-right.
  Point startPoint() const { return startPoint_; }
  void setStartPoint(Point point);
  Point endPoint() const { return endPoint_; }
  void setEndPoint(Point point);

  // Keys added: "startPoint", "endPoint".
  LayerValue valueForKey(std::string_view key) const override;
  void setValueForKey(std::string_view key, const LayerValue& value) override;
  bool implicitlyAnimatesKey(std::string_view key) const override;
  std::shared_ptr<Layer> makeCopy() const override;
  // Paints the gradient, then what the delegate draws over it.
  void drawInContext(GraphicsContext& context) override;

 protected:
  void copyPropertiesTo(GradientLayer& copy) const;

 private:
  void drawGradient(GraphicsContext& context) const;

  std::vector<Color> colors_;
  std::vector<double> locations_;
  Point startPoint_{0.5, 0};
  Point endPoint_{0.5, 1};
};

}  // namespace ui
