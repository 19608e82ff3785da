#pragma once
// A layer that paints a path: filled, stroked, or both, optionally only part of its length
// (strokeStart ... strokeEnd), above its background and contents.

#include <memory>
#include <vector>

#include "ui/DrawingTypes.h"
#include "ui/Layer.h"
#include "ui/Path.h"

namespace ui {

enum class FillRule { NonZero, EvenOdd };

class ShapeLayer : public Layer {
 public:
  static std::shared_ptr<ShapeLayer> create() { return std::make_shared<ShapeLayer>(); }

  // In the layer's bounds coordinates; an empty path paints nothing.
  const Path& path() const { return path_; }
  void setPath(Path path);
  // Clear fills nothing.
  Color fillColor() const { return fillColor_; }
  void setFillColor(Color color);
  FillRule fillRule() const { return fillRule_; }
  void setFillRule(FillRule rule);
  // Clear strokes nothing.
  Color strokeColor() const { return strokeColor_; }
  void setStrokeColor(Color color);
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width);
  LineJoin lineJoin() const { return lineJoin_; }
  void setLineJoin(LineJoin join);
  LineCap lineCap() const { return lineCap_; }
  void setLineCap(LineCap cap);
  double miterLimit() const { return miterLimit_; }
  void setMiterLimit(double limit);
  const std::vector<double>& lineDashPattern() const { return lineDashPattern_; }
  void setLineDashPattern(std::vector<double> pattern);
  double lineDashPhase() const { return lineDashPhase_; }
  void setLineDashPhase(double phase);
  // Fractions of the path's length (0...1) between which it is stroked.
  double strokeStart() const { return strokeStart_; }
  void setStrokeStart(double start);
  double strokeEnd() const { return strokeEnd_; }
  void setStrokeEnd(double end);

  // The part of the path stroked: the whole path, or its flattened length between
  // strokeStart and strokeEnd.
  Path strokedPath() const;

  // Keys added: "fillColor", "strokeColor", "lineWidth", "miterLimit", "lineDashPhase",
  // "strokeStart", "strokeEnd".
  LayerValue valueForKey(std::string_view key) const override;
  void setValueForKey(std::string_view key, const LayerValue& value) override;
  bool implicitlyAnimatesKey(std::string_view key) const override;
  std::shared_ptr<Layer> makeCopy() const override;
  // Paints what the delegate draws, then the shape.
  void drawInContext(GraphicsContext& context) override;
  // The bounds and the path with the reach of its stroke: the path is painted where it lies.
  Rect paintedBounds() const override;

 protected:
  // Copies the shape's properties and the layer's.
  void copyPropertiesTo(ShapeLayer& copy) const;

 private:
  Path path_;
  Color fillColor_ = Color::black();
  FillRule fillRule_ = FillRule::NonZero;
  Color strokeColor_ = Color::clear();
  double lineWidth_ = 1;
  LineJoin lineJoin_ = LineJoin::Miter;
  LineCap lineCap_ = LineCap::Butt;
  double miterLimit_ = 10;
  std::vector<double> lineDashPattern_;
  double lineDashPhase_ = 0;
  double strokeStart_ = 0;
  double strokeEnd_ = 1;
};

}  // namespace ui
