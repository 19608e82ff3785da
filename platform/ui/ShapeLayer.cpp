/*
 * Holds a path with its fill and stroke settings, and paints the fill first and the stroke over
 * it. Setters announce a change through willChangeValue before they store it, and the key-based
 * setValueForKey goes through those same setters, so both routes announce alike. Drawing asks
 * strokedPath for the part of the path to stroke, while the fill takes the whole path.
 * paintedBounds applies the same stroke test as drawing, so the two must change together.
 */
#include "ui/ShapeLayer.h"

#include <algorithm>
#include <cmath>

#include "ui/GraphicsContext.h"

namespace ui {

namespace {

// A value of another type yields the fallback. setValueForKey passes the property's current value
// as fallback, so a mismatched value leaves the property as it was.
double number(const LayerValue& value, double fallback) {
  if (const double* d = std::get_if<double>(&value)) return *d;
  return fallback;
}

Color color(const LayerValue& value, Color fallback) {
  if (const Color* c = std::get_if<Color>(&value)) return *c;
  return fallback;
}

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

Point along(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

}  // namespace

// The announcement carries an empty value here, as it does for the other properties that
// valueForKey does not answer for itself: fill rule, line join, line cap and dash pattern.
void ShapeLayer::setPath(Path path) {
  willChangeValue("path", {});
  path_ = std::move(path);
}

// The old colour goes out with the announcement, so the call must stay ahead of the assignment;
// after it, the new colour would be reported as the old one. The other setters that pass a value
// rely on the same order.
void ShapeLayer::setFillColor(Color color) {
  willChangeValue("fillColor", fillColor_);
  fillColor_ = color;
}

void ShapeLayer::setFillRule(FillRule rule) {
  willChangeValue("fillRule", {});
  fillRule_ = rule;
}

void ShapeLayer::setStrokeColor(Color color) {
  willChangeValue("strokeColor", strokeColor_);
  strokeColor_ = color;
}

void ShapeLayer::setLineWidth(double width) {
  willChangeValue("lineWidth", lineWidth_);
  lineWidth_ = width;
}

void ShapeLayer::setLineJoin(LineJoin join) {
  willChangeValue("lineJoin", {});
  lineJoin_ = join;
}

void ShapeLayer::setLineCap(LineCap cap) {
  willChangeValue("lineCap", {});
  lineCap_ = cap;
}

void ShapeLayer::setMiterLimit(double limit) {
  willChangeValue("miterLimit", miterLimit_);
  miterLimit_ = limit;
}

void ShapeLayer::setLineDashPattern(std::vector<double> pattern) {
  willChangeValue("lineDashPattern", {});
  lineDashPattern_ = std::move(pattern);
}

void ShapeLayer::setLineDashPhase(double phase) {
  willChangeValue("lineDashPhase", lineDashPhase_);
  lineDashPhase_ = phase;
}

void ShapeLayer::setStrokeStart(double start) {
  willChangeValue("strokeStart", strokeStart_);
  strokeStart_ = start;
}

void ShapeLayer::setStrokeEnd(double end) {
  willChangeValue("strokeEnd", strokeEnd_);
  strokeEnd_ = end;
}

// Measures the flattened path, then walks it again and keeps what lies between the two distances.
// With start 0.25 and end 0.75 on (0,0), (100,0), (100,100), the total is 200 and the kept range
// 50 to 150, which gives a move to (50,0) and lines to (100,0) and (100,50).
Path ShapeLayer::strokedPath() const {
  const double start = std::clamp(strokeStart_, 0.0, 1.0);
  const double end = std::clamp(strokeEnd_, 0.0, 1.0);
  // The full range returns the path itself, unflattened, so its curves stay curves.
  if (start <= 0 && end >= 1) return path_;
  Path part;
  // An end at or before the start gives an empty path; the range does not wrap around.
  if (end <= start) return part;
  const auto polylines = path_.flattened();
  double total = 0;
  for (const auto& line : polylines) {
    for (size_t i = 1; i < line.size(); ++i) total += distance(line[i - 1], line[i]);
  }
  if (total <= 0) return part;
  const double from = start * total;
  const double to = end * total;
  double walked = 0;
  for (const auto& line : polylines) {
    // Reset for each polyline, so every separate piece opens with its own moveTo and no line joins
    // two pieces. The gaps between pieces do not count towards the length.
    bool drawing = false;
    for (size_t i = 1; i < line.size(); ++i) {
      const double length = distance(line[i - 1], line[i]);
      const double segmentStart = walked;
      const double segmentEnd = walked + length;
      walked = segmentEnd;
      // Skipping zero-length segments also keeps the divisions by length below from dividing by
      // zero.
      if (segmentEnd <= from || segmentStart >= to || length <= 0) continue;
      const Point a = segmentStart >= from
                          ? line[i - 1]
                          : along(line[i - 1], line[i], (from - segmentStart) / length);
      const Point b =
          segmentEnd <= to ? line[i] : along(line[i - 1], line[i], (to - segmentStart) / length);
      if (!drawing) part.moveTo(a);
      part.lineTo(b);
      drawing = true;
    }
  }
  return part;
}

LayerValue ShapeLayer::valueForKey(std::string_view key) const {
  if (key == "fillColor") return fillColor_;
  if (key == "strokeColor") return strokeColor_;
  if (key == "lineWidth") return lineWidth_;
  if (key == "miterLimit") return miterLimit_;
  if (key == "lineDashPhase") return lineDashPhase_;
  if (key == "strokeStart") return strokeStart_;
  if (key == "strokeEnd") return strokeEnd_;
  return Layer::valueForKey(key);
}

// The keys here, in valueForKey and in implicitlyAnimatesKey are the same seven; a new one belongs
// in all three.
void ShapeLayer::setValueForKey(std::string_view key, const LayerValue& value) {
  if (key == "fillColor") {
    setFillColor(color(value, fillColor_));
  } else if (key == "strokeColor") {
    setStrokeColor(color(value, strokeColor_));
  } else if (key == "lineWidth") {
    setLineWidth(number(value, lineWidth_));
  } else if (key == "miterLimit") {
    setMiterLimit(number(value, miterLimit_));
  } else if (key == "lineDashPhase") {
    setLineDashPhase(number(value, lineDashPhase_));
  } else if (key == "strokeStart") {
    setStrokeStart(number(value, strokeStart_));
  } else if (key == "strokeEnd") {
    setStrokeEnd(number(value, strokeEnd_));
  } else {
    Layer::setValueForKey(key, value);
  }
}

bool ShapeLayer::implicitlyAnimatesKey(std::string_view key) const {
  return key == "fillColor" || key == "strokeColor" || key == "lineWidth" ||
         key == "miterLimit" || key == "lineDashPhase" || key == "strokeStart" ||
         key == "strokeEnd" || Layer::implicitlyAnimatesKey(key);
}

// Writes the fields directly, so the copy announces no changes for them. A field left out here
// would keep its default in whatever makeCopy returns.
void ShapeLayer::copyPropertiesTo(ShapeLayer& copy) const {
  Layer::copyPropertiesTo(copy);
  copy.path_ = path_;
  copy.fillColor_ = fillColor_;
  copy.fillRule_ = fillRule_;
  copy.strokeColor_ = strokeColor_;
  copy.lineWidth_ = lineWidth_;
  copy.lineJoin_ = lineJoin_;
  copy.lineCap_ = lineCap_;
  copy.miterLimit_ = miterLimit_;
  copy.lineDashPattern_ = lineDashPattern_;
  copy.lineDashPhase_ = lineDashPhase_;
  copy.strokeStart_ = strokeStart_;
  copy.strokeEnd_ = strokeEnd_;
}

std::shared_ptr<Layer> ShapeLayer::makeCopy() const {
  auto copy = std::make_shared<ShapeLayer>();
  copyPropertiesTo(*copy);
  return copy;
}

void ShapeLayer::drawInContext(GraphicsContext& context) {
  Layer::drawInContext(context);
  if (path_.isEmpty()) return;
  if (!fillColor_.isClear()) {
    // The fill rule is set on a local copy, as this path's own flag plays no part in fillRule_ and
    // path_ stays untouched.
    Path filled = path_;
    filled.setUsesEvenOddFillRule(fillRule_ == FillRule::EvenOdd);
    context.setFillColor(fillColor_);
    context.fillPath(filled);
  }
  if (!strokeColor_.isClear() && lineWidth_ > 0) {
    const Path stroked = strokedPath();
    // Leaves before save, so save and restore stay paired.
    if (stroked.isEmpty()) return;
    context.save();
    context.setStrokeColor(strokeColor_);
    context.setLineWidth(lineWidth_);
    context.setLineJoin(lineJoin_);
    context.setLineCap(lineCap_);
    context.setMiterLimit(miterLimit_);
    context.setLineDash(lineDashPattern_, lineDashPhase_);
    context.strokePath(stroked);
    context.restore();
  }
}

// For a line width of 4 and a miter limit of 10, a mitred join reaches 2 * 10 = 20 past the path,
// another join 2. The whole path counts even when only part of it is stroked.
Rect ShapeLayer::paintedBounds() const {
  const Rect shape = path_.bounds();
  if (shape.isNull()) return bounds();
  // A stroke reaches half its width past the path; a mitred corner up to the miter limit times that.
  double reach = 0;
  if (!strokeColor_.isClear() && lineWidth_ > 0) {
    reach = lineWidth_ / 2 * (lineJoin_ == LineJoin::Miter ? std::max(1.0, miterLimit_) : 1);
  }
  // A negative inset grows the rectangle.
  return bounds().unionWith(shape.insetBy(-reach, -reach));
}

}  // namespace ui
