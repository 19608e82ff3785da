#include "ui/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// One coordinate of the cubic Bezier from 0 to 1 with inner control values p1 and p2.
double bezier(double p1, double p2, double s) {
  const double inv = 1 - s;
  return 3 * inv * inv * s * p1 + 3 * inv * s * s * p2 + s * s * s;
}

double bezierSlope(double p1, double p2, double s) {
  const double inv = 1 - s;
  return 3 * inv * inv * p1 + 6 * inv * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

}  // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : x1_(std::clamp(x1, 0.0, 1.0)), y1_(y1), x2_(std::clamp(x2, 0.0, 1.0)), y2_(y2) {}

double TimingFunction::evaluate(double fraction) const {
  const double x = std::clamp(fraction, 0.0, 1.0);
  if (isLinear() || x == 0 || x == 1) return x;
  // Find the curve parameter whose x is the time fraction: Newton's method from x itself, and
  // bisection where the slope is too flat for it. With x1, x2 in 0...1, x(s) is monotonic.
  constexpr double kPrecision = 1e-9;
  double s = x;
  for (int i = 0; i < 8; ++i) {
    const double error = bezier(x1_, x2_, s) - x;
    if (std::fabs(error) < kPrecision) return bezier(y1_, y2_, s);
    const double slope = bezierSlope(x1_, x2_, s);
    if (std::fabs(slope) < 1e-6) break;
    s = std::clamp(s - error / slope, 0.0, 1.0);
  }
  double low = 0;
  double high = 1;
  s = x;
  for (int i = 0; i < 100 && high - low > kPrecision; ++i) {
    const double value = bezier(x1_, x2_, s);
    if (std::fabs(value - x) < kPrecision) break;
    if (value < x) {
      low = s;
    } else {
      high = s;
    }
    s = (low + high) / 2;
  }
  return bezier(y1_, y2_, s);
}

}  // namespace ui
