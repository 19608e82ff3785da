/*
 * Blends, adds and subtracts layer values by visiting the kind held by the first operand and
 * applying the operation component by component against the second. Interpolation goes to the
 * matching mix overload, while sums and differences pass a small operation to combine. Two
 * transforms take another path: they are concatenated for sums and differences, and for blending
 * they are split into parts, mixed and rebuilt. That last path relies on composeTransform undoing
 * what decomposeTransform does. No state is kept between calls.
 */
#include "ui/LayerValueMath.h"

#include <cmath>
#include <numbers>

namespace ui {

namespace {

// t is not clamped, so values outside 0 to 1 extrapolate: mix(10, 20, 1.5) gives 25.
double mix(double a, double b, double t) { return a + (b - a) * t; }

Point mix(Point a, Point b, double t) { return {mix(a.x, b.x, t), mix(a.y, b.y, t)}; }

Size mix(Size a, Size b, double t) { return {mix(a.width, b.width, t), mix(a.height, b.height, t)}; }

Rect mix(const Rect& a, const Rect& b, double t) {
  return {mix(a.origin, b.origin, t), mix(a.size, b.size, t)};
}

Color mix(Color a, Color b, double t) {
  return {mix(a.red, b.red, t), mix(a.green, b.green, t), mix(a.blue, b.blue, t),
          mix(a.alpha, b.alpha, t)};
}

AffineTransform mix(const AffineTransform& a, const AffineTransform& b, double t) {
  TransformParts pa = decomposeTransform(a);
  TransformParts pb = decomposeTransform(b);
  // Both angles come from atan2 and lie within -pi to pi, so one correction by a full circle is
  // enough. From 170 to -170 degrees the raw turn is -340, which becomes +20, and the midpoint is
  // 180 rather than 0. The result may pass pi, which the sine and cosine in composeTransform
  // absorb.
  double turn = pb.rotation - pa.rotation;
  if (turn > std::numbers::pi) turn -= 2 * std::numbers::pi;
  if (turn < -std::numbers::pi) turn += 2 * std::numbers::pi;
  TransformParts parts{mix(pa.translationX, pb.translationX, t),
                       mix(pa.translationY, pb.translationY, t),
                       mix(pa.scaleX, pb.scaleX, t),
                       mix(pa.scaleY, pb.scaleY, t),
                       mix(pa.shear, pb.shear, t),
                       pa.rotation + turn * t};
  return composeTransform(parts);
}

template <typename Op>
LayerValue combine(const LayerValue& a, const LayerValue& b, Op op) {
  // This check must come first: std::get on b throws when b holds another kind than a.
  if (a.index() != b.index()) return a;
  return std::visit(
      [&](const auto& x) -> LayerValue {
        using T = std::decay_t<decltype(x)>;
        const T& y = std::get<T>(b);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return x;
        } else if constexpr (std::is_same_v<T, double>) {
          return op(x, y);
        } else if constexpr (std::is_same_v<T, Point>) {
          return Point{op(x.x, y.x), op(x.y, y.y)};
        } else if constexpr (std::is_same_v<T, Size>) {
          return Size{op(x.width, y.width), op(x.height, y.height)};
        } else if constexpr (std::is_same_v<T, Rect>) {
          return Rect{{op(x.origin.x, y.origin.x), op(x.origin.y, y.origin.y)},
                      {op(x.size.width, y.size.width), op(x.size.height, y.size.height)}};
        } else if constexpr (std::is_same_v<T, Color>) {
          return Color{op(x.red, y.red), op(x.green, y.green), op(x.blue, y.blue),
                       op(x.alpha, y.alpha)};
        } else {
          return x;  // transforms are handled by the callers
        }
      },
      a);
}

}  // namespace

LayerValue interpolateLayerValues(const LayerValue& a, const LayerValue& b, double t) {
  if (a.index() != b.index() || std::holds_alternative<std::monostate>(a)) {
    return t < 0.5 ? a : b;
  }
  return std::visit(
      [&](const auto& x) -> LayerValue {
        using T = std::decay_t<decltype(x)>;
        // Unset values have already returned above, but the visitor must compile for every kind
        // and mix has no overload for this one.
        if constexpr (std::is_same_v<T, std::monostate>) {
          return x;
        } else {
          return mix(x, std::get<T>(b), t);
        }
      },
      a);
}

LayerValue addLayerValues(const LayerValue& a, const LayerValue& b) {
  // Adding matrix entries would not chain the transforms; two identities would sum to a scale of
  // 2.
  if (std::holds_alternative<AffineTransform>(a) && std::holds_alternative<AffineTransform>(b)) {
    return std::get<AffineTransform>(a).concat(std::get<AffineTransform>(b));
  }
  return combine(a, b, [](double x, double y) { return x + y; });
}

LayerValue subtractLayerValues(const LayerValue& a, const LayerValue& b) {
  if (std::holds_alternative<AffineTransform>(a) && std::holds_alternative<AffineTransform>(b)) {
    return std::get<AffineTransform>(a).concat(std::get<AffineTransform>(b).inverted());
  }
  return combine(a, b, [](double x, double y) { return x - y; });
}

TransformParts decomposeTransform(const AffineTransform& m) {
  TransformParts parts;
  parts.translationX = m.tx;
  parts.translationY = m.ty;
  parts.scaleX = std::hypot(m.a, m.b);
  // Dividing by a zero scaleX below would give NaN, so the rotation is read from the second axis
  // and shear stays 0.
  if (parts.scaleX == 0) {
    // Degenerate first axis: keep the second as it is.
    parts.scaleY = std::hypot(m.c, m.d);
    parts.rotation = parts.scaleY == 0 ? 0 : std::atan2(-m.c, m.d);
    return parts;
  }
  parts.rotation = std::atan2(m.b, m.a);
  const double cosine = m.a / parts.scaleX;
  const double sine = m.b / parts.scaleX;
  // Turns the second axis back by the rotation, leaving shear along x and scaleY along y. For a =
  // 0, b = 2, c = -3, d = 0 the sine is 1, giving shear 0 and scaleY 3.
  parts.shear = m.c * cosine + m.d * sine;
  // scaleX is a length and never negative, so a mirrored matrix shows up as a negative scaleY: a =
  // -1, d = 1 becomes a half turn with scaleY -1.
  parts.scaleY = -m.c * sine + m.d * cosine;
  return parts;
}

AffineTransform composeTransform(const TransformParts& parts) {
  const double cosine = std::cos(parts.rotation);
  const double sine = std::sin(parts.rotation);
  AffineTransform m;
  m.a = parts.scaleX * cosine;
  m.b = parts.scaleX * sine;
  m.c = parts.shear * cosine - parts.scaleY * sine;
  m.d = parts.shear * sine + parts.scaleY * cosine;
  m.tx = parts.translationX;
  m.ty = parts.translationY;
  return m;
}

}  // namespace ui
