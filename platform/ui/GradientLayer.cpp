/*
 * Paints a linear gradient under the layer's delegate drawing and makes the gradient's two end
 * points reachable by key, beside the keys that Layer handles. Setters announce a change through
 * willChangeValue before they store the new value, and setValueForKey goes through them so that a
 * keyed change is announced too. A copy takes Layer's properties first and then the four gradient
 * fields.
 */
#include "ui/GradientLayer.h"

#include "ui/GraphicsContext.h"

namespace ui {

// The key is announced with a default value instead of the old colours, which valueForKey has no
// branch for here.
void GradientLayer::setColors(std::vector<Color> colors) {
  willChangeValue("colors", {});
  colors_ = std::move(colors);
}

void GradientLayer::setLocations(std::vector<double> locations) {
  willChangeValue("locations", {});
  locations_ = std::move(locations);
}

void GradientLayer::setStartPoint(Point point) {
  willChangeValue("startPoint", startPoint_);
  startPoint_ = point;
}

void GradientLayer::setEndPoint(Point point) {
  willChangeValue("endPoint", endPoint_);
  endPoint_ = point;
}

LayerValue GradientLayer::valueForKey(std::string_view key) const {
  if (key == "startPoint") return startPoint_;
  if (key == "endPoint") return endPoint_;
  return Layer::valueForKey(key);
}

// For the two point keys a value that holds no Point is ignored and the old point stays.
void GradientLayer::setValueForKey(std::string_view key, const LayerValue& value) {
  const Point* point = std::get_if<Point>(&value);
  if (key == "startPoint") {
    if (point != nullptr) setStartPoint(*point);
  } else if (key == "endPoint") {
    if (point != nullptr) setEndPoint(*point);
  } else {
    Layer::setValueForKey(key, value);
  }
}

bool GradientLayer::implicitlyAnimatesKey(std::string_view key) const {
  return key == "startPoint" || key == "endPoint" || Layer::implicitlyAnimatesKey(key);
}

void GradientLayer::copyPropertiesTo(GradientLayer& copy) const {
  Layer::copyPropertiesTo(copy);
  copy.colors_ = colors_;
  copy.locations_ = locations_;
  copy.startPoint_ = startPoint_;
  copy.endPoint_ = endPoint_;
}

std::shared_ptr<Layer> GradientLayer::makeCopy() const {
  auto copy = std::make_shared<GradientLayer>();
  copyPropertiesTo(*copy);
  return copy;
}

void GradientLayer::drawInContext(GraphicsContext& context) {
  // The gradient lies under what the layer's delegate draws (a view backed by a gradient draws
  // its own content over it).
  drawGradient(context);
  Layer::drawInContext(context);
}

void GradientLayer::drawGradient(GraphicsContext& context) const {
  if (colors_.empty()) return;
  const Rect box = bounds();
  // Takes unit (0.5, 1) in a box at (10, 20) of 100 by 40 to (60, 60).
  auto inBox = [&](Point unit) {
    return Point{box.x() + unit.x * box.width(), box.y() + unit.y * box.height()};
  };
  // A list that doesn't match the colours in length is dropped, so three colours with two
  // locations are painted at 0, 0.5 and 1.
  const std::vector<double> locations =
      locations_.size() == colors_.size() ? locations_ : std::vector<double>{};
  // A single colour fills the bounds.
  const std::vector<Color> colors =
      colors_.size() == 1 ? std::vector<Color>{colors_[0], colors_[0]} : colors_;
  context.save();
  context.clipToRect(box);
  context.drawLinearGradient(colors, colors_.size() == 1 ? std::vector<double>{} : locations,
                             inBox(startPoint_), inBox(endPoint_));
  context.restore();
}

}  // namespace ui
