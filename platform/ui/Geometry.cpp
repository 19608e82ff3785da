/*
 * Does the arithmetic for rectangles and affine transforms. A rectangle may have a negative size,
 * so the set operations work on its min and max edges, and they handle the null rectangle first
 * because its infinite origin would spoil the sums. Transforms are composed through concat, on
 * which translated, scaled and rotated build by putting the new step in front.
 */
#include "ui/Geometry.h"

#include <algorithm>
#include <limits>

namespace ui {

Rect Rect::null() {
  const double inf = std::numeric_limits<double>::infinity();
  return Rect{{inf, inf}, {0, 0}};
}

double Rect::minX() const { return std::min(origin.x, origin.x + size.width); }
double Rect::maxX() const { return std::max(origin.x, origin.x + size.width); }
double Rect::midX() const { return origin.x + size.width / 2; }
double Rect::minY() const { return std::min(origin.y, origin.y + size.height); }
double Rect::maxY() const { return std::max(origin.y, origin.y + size.height); }
double Rect::midY() const { return origin.y + size.height / 2; }

bool Rect::isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }

bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect Rect::standardized() const {
  if (isNull()) return null();
  return make(minX(), minY(), std::abs(size.width), std::abs(size.height));
}

Rect Rect::integral() const {
  if (isNull()) return null();
  Rect r = standardized();
  // Edges round outwards so the result covers the original: 1.2 to 3.5 becomes 1 to 4, a width of
  // 3.
  double x0 = std::floor(r.minX()), y0 = std::floor(r.minY());
  double x1 = std::ceil(r.maxX()), y1 = std::ceil(r.maxY());
  return make(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::offsetBy(double dx, double dy) const {
  if (isNull()) return null();
  Rect r = standardized();
  return make(r.x() + dx, r.y() + dy, r.width(), r.height());
}

Rect Rect::insetBy(double dx, double dy) const {
  if (isNull()) return null();
  Rect r = standardized();
  double w = r.width() - 2 * dx, h = r.height() - 2 * dy;
  // A width of 10 inset by 6 would be -2 and gives null; inset by 5 it is 0 and gives an empty
  // rectangle that still has a position.
  if (w < 0 || h < 0) return null();
  return make(r.x() + dx, r.y() + dy, w, h);
}

// Works on the raw origin and size, unlike insetBy: a width of 10 with 6 off each side comes out
// as -2, not as null.
Rect Rect::inset(const EdgeInsets& insets) const {
  return make(origin.x + insets.left, origin.y + insets.top,
              size.width - insets.left - insets.right, size.height - insets.top - insets.bottom);
}

Rect Rect::intersection(const Rect& other) const {
  if (isNull() || other.isNull()) return null();
  double x0 = std::max(minX(), other.minX()), y0 = std::max(minY(), other.minY());
  double x1 = std::min(maxX(), other.maxX()), y1 = std::min(maxY(), other.maxY());
  // Strict comparison: 0 to 10 and 10 to 20 share an edge and give a zero-width, non-null result,
  // which intersects() still reports as false.
  if (x1 < x0 || y1 < y0) return null();
  return make(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::unionWith(const Rect& other) const {
  if (isNull()) return other.standardized();
  if (other.isNull()) return standardized();
  double x0 = std::min(minX(), other.minX()), y0 = std::min(minY(), other.minY());
  double x1 = std::max(maxX(), other.maxX()), y1 = std::max(maxY(), other.maxY());
  return make(x0, y0, x1 - x0, y1 - y0);
}

bool Rect::intersects(const Rect& other) const { return !intersection(other).isEmpty(); }

bool Rect::contains(Point point) const {
  if (isNull()) return false;
  return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool Rect::contains(const Rect& other) const {
  if (isNull() || other.isNull()) return false;
  return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() &&
         other.maxY() <= maxY();
}

AffineTransform AffineTransform::rotation(double radians) {
  double c = std::cos(radians), s = std::sin(radians);
  return {c, s, -s, c, 0, 0};
}

AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  // The product is this * t because points are row vectors. Scale 2 followed by a translation of
  // 10 takes x = 3 to 16, while translated(10, 0) on that scale moves first and gives 26.
  return {a * t.a + b * t.c,       a * t.b + b * t.d,       c * t.a + d * t.c,
          c * t.b + d * t.d,       tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::translated(double x, double y) const {
  return translation(x, y).concat(*this);
}

AffineTransform AffineTransform::scaled(double sx, double sy) const {
  return scale(sx, sy).concat(*this);
}

AffineTransform AffineTransform::rotated(double radians) const {
  return rotation(radians).concat(*this);
}

AffineTransform AffineTransform::inverted() const {
  double det = a * d - b * c;
  if (det == 0 || !std::isfinite(det)) return *this;
  // For scale 2 with tx = 10, a becomes 0.5 and tx becomes -20 / 4 = -5, so 16 maps back to 3.
  return {d / det,  -b / det, -c / det, a / det, (c * ty - d * tx) / det, (b * tx - a * ty) / det};
}

Point AffineTransform::apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

Size AffineTransform::apply(Size s) const {
  return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::apply(const Rect& r) const {
  if (r.isNull()) return Rect::null();
  Point corners[4] = {apply(Point{r.minX(), r.minY()}), apply(Point{r.maxX(), r.minY()}),
                      apply(Point{r.minX(), r.maxY()}), apply(Point{r.maxX(), r.maxY()})};
  // A rotation can make any corner the extreme one, so all four are compared.
  double x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const Point& p : corners) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace ui
