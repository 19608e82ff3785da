#pragma once
// Geometry in points: points, sizes, rectangles, edge insets and 2-D affine transforms.

#include <cmath>

namespace ui {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  static Rect make(double x, double y, double width, double height) {
    return Rect{{x, y}, {width, height}};
  }
  static Rect null();  // the null rectangle (infinite origin), as intersections of disjoint rects

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // Extremes of the standardized rectangle (negative sizes are allowed, as on the platform).
  double minX() const;
  double midX() const;
  double maxX() const;
  double minY() const;
  double midY() const;
  double maxY() const;

  bool isNull() const;
  bool isEmpty() const;  // null, or zero width or height
  Rect standardized() const;
  Rect integral() const;
  Rect offsetBy(double dx, double dy) const;
  Rect insetBy(double dx, double dy) const;
  Rect inset(const EdgeInsets& insets) const;
  Rect intersection(const Rect& other) const;  // null when they do not meet
  Rect unionWith(const Rect& other) const;
  bool intersects(const Rect& other) const;
  bool contains(Point point) const;  // min edges inside, max edges outside
  bool contains(const Rect& other) const;

  bool operator==(const Rect&) const = default;
};

// [a b 0; c d 0; tx ty 1], applied to row vectors as the platform does: x' = a x + c y + tx.
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform translation(double tx, double ty) { return {1, 0, 0, 1, tx, ty}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform rotation(double radians);

  bool isIdentity() const { return *this == AffineTransform{}; }
  // This transform followed by `then`.
  AffineTransform concat(const AffineTransform& then) const;
  AffineTransform translated(double tx, double ty) const;  // translation applied first
  AffineTransform scaled(double sx, double sy) const;      // scale applied first
  AffineTransform rotated(double radians) const;           // rotation applied first
  AffineTransform inverted() const;                         // unchanged when not invertible

  Point apply(Point p) const;
  Size apply(Size s) const;   // no translation
  Rect apply(const Rect& r) const;  // bounding box of the transformed corners

  bool operator==(const AffineTransform&) const = default;
};

}  // namespace ui
