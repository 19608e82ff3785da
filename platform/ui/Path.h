#pragma once
// A bezier path in points: lines, curves, arcs and closed shapes, with hit testing, bounds,
// and the line style it is stroked with.

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/DrawingTypes.h"
#include "ui/Geometry.h"

namespace ui {

class Path {
 public:
  enum class ElementType { MoveTo, LineTo, QuadCurveTo, CurveTo, Close };
  // points[0] is the end point; the control points follow (one for quads, two for cubics).
  struct Element {
    ElementType type = ElementType::MoveTo;
    Point points[3];
  };

  Path() = default;

  static Path rect(const Rect& rect);
  // An ellipse inscribed in the rectangle.
  static Path oval(const Rect& rect);
  static Path roundedRect(const Rect& rect, double cornerRadius);
  // Only the chosen corners (RectCorner bits) are rounded, with the given radii.
  static Path roundedRect(const Rect& rect, uint32_t corners, Size cornerRadii);
  // An open arc; see addArc.
  static Path arc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

  // ---- Building ----
  void moveTo(Point point);
  void lineTo(Point point);
  void quadCurveTo(Point end, Point control);
  void curveTo(Point end, Point control1, Point control2);
  // Angles in radians from the positive x axis; y grows downwards, so growing angles turn
  // clockwise as seen on screen. With `clockwise` the arc runs from start to end with growing
  // angles, otherwise with falling ones. A line joins the current point to the arc's start
  // (a move starts it when the path is empty).
  void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
  // An arc of `radius` through the corner `tangent1End`, tangent to the line from the current
  // point to the corner and to the line from the corner to `tangent2End`: a line runs from the
  // current point to the first tangent point, then the arc to the second. When the three points
  // lie on one line or the radius is 0, a line to the corner.
  void addArcToPoint(Point tangent1End, Point tangent2End, double radius);
  void close();
  void addRect(const Rect& rect);
  void addOval(const Rect& rect);
  void append(const Path& other);
  void removeAllPoints();
  void apply(const AffineTransform& transform);
  Path transformed(const AffineTransform& transform) const;

  // ---- Reading ----
  const std::vector<Element>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  Point currentPoint() const { return current_; }
  // The tight box around the drawn curve (control points that the curve does not reach are
  // left out); the null rectangle for an empty path.
  Rect bounds() const;
  // Whether a fill of the path covers the point (open subpaths are closed implicitly).
  bool containsPoint(Point point) const { return containsPoint(point, usesEvenOddFillRule_); }
  bool containsPoint(Point point, bool evenOdd) const;
  // The path as polylines (curves flattened to within `tolerance` points), one per subpath.
  std::vector<std::vector<Point>> flattened(double tolerance = 0.05) const;

  // ---- Style (used when the path strokes or fills itself) ----
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }
  LineCap lineCapStyle() const { return lineCap_; }
  void setLineCapStyle(LineCap cap) { lineCap_ = cap; }
  LineJoin lineJoinStyle() const { return lineJoin_; }
  void setLineJoinStyle(LineJoin join) { lineJoin_ = join; }
  double miterLimit() const { return miterLimit_; }
  void setMiterLimit(double limit) { miterLimit_ = limit; }
  bool usesEvenOddFillRule() const { return usesEvenOddFillRule_; }
  void setUsesEvenOddFillRule(bool evenOdd) { usesEvenOddFillRule_ = evenOdd; }
  const std::vector<double>& lineDash() const { return lineDash_; }
  double lineDashPhase() const { return lineDashPhase_; }
  void setLineDash(std::vector<double> pattern, double phase = 0) {
    lineDash_ = std::move(pattern);
    lineDashPhase_ = phase;
  }

 private:
  std::vector<Element> elements_;
  Point current_;
  Point subpathStart_;
  double lineWidth_ = 1;
  LineCap lineCap_ = LineCap::Butt;
  LineJoin lineJoin_ = LineJoin::Miter;
  double miterLimit_ = 10;
  bool usesEvenOddFillRule_ = false;
  std::vector<double> lineDash_;
  double lineDashPhase_ = 0;
};

}  // namespace ui
