/*
 * Builds paths as a list of move, line, curve and close elements, and answers geometric questions
 * about them. The shape builders, arcs included, come down to moveTo(), lineTo(), curveTo() and
 * close(), which keep current_ at the pen and subpathStart_ at the point a close returns to. A
 * list that is not empty begins with a MoveTo, because drawing on an empty path adds one first.
 * bounds() and containsPoint() do not work on curves directly but on the polylines from
 * flattened().
 */
#include "ui/Path.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ui {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Control distance of a cubic quarter circle, per unit of radius.
constexpr double kQuarterKappa = 0.5522847498307936;

Point lerp(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

double distance(Point a, Point b) { return std::hypot(b.x - a.x, b.y - a.y); }

}  // namespace

Path Path::rect(const Rect& r) {
  Path path;
  path.addRect(r);
  return path;
}

Path Path::oval(const Rect& r) {
  Path path;
  path.addOval(r);
  return path;
}

Path Path::roundedRect(const Rect& r, double cornerRadius) {
  return roundedRect(r, RectCornerAll, {cornerRadius, cornerRadius});
}

Path Path::roundedRect(const Rect& bounds, uint32_t corners, Size radii) {
  Rect r = bounds.standardized();
  // Each radius is held to half the side so that neighbouring corners cannot overlap: a width of
  // 40 turns a radius of 30 into 20. The rectangle is standardized first, since a negative width
  // would give the clamp an upper bound below 0.
  double rx = std::clamp(radii.width, 0.0, r.width() / 2);
  double ry = std::clamp(radii.height, 0.0, r.height() / 2);
  Path path;
  if (rx <= 0 || ry <= 0 || corners == 0) {
    path.addRect(r);
    return path;
  }
  double kx = rx * kQuarterKappa, ky = ry * kQuarterKappa;
  double x0 = r.minX(), x1 = r.maxX(), y0 = r.minY(), y1 = r.maxY();
  auto rounded = [&](uint32_t corner) { return (corners & corner) != 0; };
  // Clockwise on screen from the top-left corner's end.
  path.moveTo({rounded(RectCornerTopLeft) ? x0 + rx : x0, y0});
  if (rounded(RectCornerTopRight)) {
    path.lineTo({x1 - rx, y0});
    path.curveTo({x1, y0 + ry}, {x1 - rx + kx, y0}, {x1, y0 + ry - ky});
  } else {
    path.lineTo({x1, y0});
  }
  if (rounded(RectCornerBottomRight)) {
    path.lineTo({x1, y1 - ry});
    path.curveTo({x1 - rx, y1}, {x1, y1 - ry + ky}, {x1 - rx + kx, y1});
  } else {
    path.lineTo({x1, y1});
  }
  if (rounded(RectCornerBottomLeft)) {
    path.lineTo({x0 + rx, y1});
    path.curveTo({x0, y1 - ry}, {x0 + rx - kx, y1}, {x0, y1 - ry + ky});
  } else {
    path.lineTo({x0, y1});
  }
  // The path began at x0 + rx, so this curve ends where it started. With a square corner it began
  // at the corner itself, and the close draws the whole left edge.
  if (rounded(RectCornerTopLeft)) {
    path.lineTo({x0, y0 + ry});
    path.curveTo({x0 + rx, y0}, {x0, y0 + ry - ky}, {x0 + rx - kx, y0});
  }
  path.close();
  return path;
}

Path Path::arc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  Path path;
  path.addArc(center, radius, startAngle, endAngle, clockwise);
  return path;
}

void Path::moveTo(Point point) {
  elements_.push_back({ElementType::MoveTo, {point}});
  current_ = subpathStart_ = point;
}

void Path::lineTo(Point point) {
  if (elements_.empty()) {
    moveTo(point);
    return;
  }
  elements_.push_back({ElementType::LineTo, {point}});
  current_ = point;
}

void Path::quadCurveTo(Point end, Point control) {
  if (elements_.empty()) moveTo(current_);
  // The end point is stored first and the controls after it, here and in curveTo(). flattened()
  // relies on that order and reads p[0] as the end of every segment.
  elements_.push_back({ElementType::QuadCurveTo, {end, control}});
  current_ = end;
}

void Path::curveTo(Point end, Point control1, Point control2) {
  if (elements_.empty()) moveTo(current_);
  elements_.push_back({ElementType::CurveTo, {end, control1, control2}});
  current_ = end;
}

// Rounds the corner at tangent1End between the line from the current point and the line on to
// tangent2End. From (0, 0) with tangents (100, 0) and (100, 100) and radius 10, the arc runs from
// (90, 0) to (100, 10) around (90, 10).
void Path::addArcToPoint(Point tangent1End, Point tangent2End, double radius) {
  if (elements_.empty()) moveTo(current_);
  const Point p0 = current_;
  const Point p1 = tangent1End;
  const Point p2 = tangent2End;
  const double ax = p0.x - p1.x, ay = p0.y - p1.y;
  const double bx = p2.x - p1.x, by = p2.y - p1.y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  radius = std::abs(radius);
  // The turn at the corner: its sign tells the arc's direction, 0 a straight line.
  const double cross = (p1.x - p0.x) * (p2.y - p1.y) - (p1.y - p0.y) * (p2.x - p1.x);
  // Without a radius, an edge or a real turn there is no arc to fit, so a plain line goes to the
  // corner. The cross product grows with both edge lengths, so the limit is scaled by them and
  // tests the angle alone.
  if (radius == 0 || la == 0 || lb == 0 || std::abs(cross) < 1e-12 * la * lb) {
    lineTo(p1);
    return;
  }
  const double ux = ax / la, uy = ay / la, vx = bx / lb, vy = by / lb;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  const double cosTheta = std::clamp(ux * vx + uy * vy, -1.0, 1.0);
  const double theta = std::acos(cosTheta);  // the angle between the two edges at the corner
  // Distance from the corner to each tangent point. At a right angle theta / 2 is 45 degrees, so
  // radius 10 gives 10 here and about 14.14 to the centre.
  const double along = radius / std::tan(theta / 2);
  const Point t1{p1.x + ux * along, p1.y + uy * along};
  const Point t2{p1.x + vx * along, p1.y + vy * along};
  const double bisectorX = ux + vx, bisectorY = uy + vy;
  const double bisectorLength = std::hypot(bisectorX, bisectorY);
  const double toCenter = radius / std::sin(theta / 2);
  const Point center{p1.x + bisectorX / bisectorLength * toCenter,
                     p1.y + bisectorY / bisectorLength * toCenter};
  const double start = std::atan2(t1.y - center.y, t1.x - center.x);
  const double end = std::atan2(t2.y - center.y, t2.x - center.x);
  // addArc() itself draws the straight line from the current point to t1.
  addArc(center, radius, start, end, cross > 0);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise) {
  radius = std::abs(radius);
  // The sweep, positive with growing angles; a difference of a full turn or more draws a circle.
  double sweep;
  if (clockwise) {
    double d = endAngle - startAngle;
    // The floor wraps the difference into 0 up to a full turn: clockwise from 270 to 0 degrees,
    // -270 becomes 90. Equal angles give an empty sweep, not a circle.
    sweep = d >= kTwoPi ? kTwoPi : d - kTwoPi * std::floor(d / kTwoPi);
  } else {
    double d = startAngle - endAngle;
    sweep = -(d >= kTwoPi ? kTwoPi : d - kTwoPi * std::floor(d / kTwoPi));
  }
  auto at = [&](double angle) {
    return Point{center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
  };
  Point start = at(startAngle);
  if (elements_.empty()) {
    moveTo(start);
  } else {
    lineTo(start);
  }
  // One cubic covers at most a quarter turn: 90 degrees take 1 and 135 take 2. The small
  // subtraction keeps rounding error from adding a needless segment to an exact quarter.
  int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
  if (sweep == 0) return;
  double step = sweep / segments;
  // Length of the control handles; for a quarter turn it equals kQuarterKappa times the radius. It
  // takes the sign of step, so the same formulas below serve both directions.
  double k = 4.0 / 3.0 * std::tan(step / 4) * radius;
  double a0 = startAngle;
  for (int i = 0; i < segments; ++i) {
    double a1 = a0 + step;
    Point p0 = at(a0), p3 = at(a1);
    Point c1{p0.x - k * std::sin(a0), p0.y + k * std::cos(a0)};
    Point c2{p3.x + k * std::sin(a1), p3.y - k * std::cos(a1)};
    curveTo(p3, c1, c2);
    a0 = a1;
  }
}

void Path::close() {
  // An empty path has nothing to close, and a second close in a row would add nothing.
  if (elements_.empty() || elements_.back().type == ElementType::Close) return;
  elements_.push_back({ElementType::Close, {}});
  current_ = subpathStart_;
}

void Path::addRect(const Rect& rect) {
  Rect r = rect.standardized();
  moveTo({r.minX(), r.minY()});
  lineTo({r.maxX(), r.minY()});
  lineTo({r.maxX(), r.maxY()});
  lineTo({r.minX(), r.maxY()});
  close();
}

void Path::addOval(const Rect& rect) {
  Rect r = rect.standardized();
  double rx = r.width() / 2, ry = r.height() / 2, kx = rx * kQuarterKappa, ky = ry * kQuarterKappa;
  double cx = r.midX(), cy = r.midY();
  // From 3 o'clock, clockwise on screen.
  moveTo({r.maxX(), cy});
  curveTo({cx, r.maxY()}, {r.maxX(), cy + ky}, {cx + kx, r.maxY()});
  curveTo({r.minX(), cy}, {cx - kx, r.maxY()}, {r.minX(), cy + ky});
  curveTo({cx, r.minY()}, {r.minX(), cy - ky}, {cx - kx, r.minY()});
  curveTo({r.maxX(), cy}, {cx + kx, r.minY()}, {r.maxX(), cy - ky});
  close();
}

void Path::append(const Path& other) {
  elements_.insert(elements_.end(), other.elements_.begin(), other.elements_.end());
  // The pen moves to where the other path ended, so later lines go on from there. An empty path
  // leaves it alone.
  if (!other.elements_.empty()) {
    current_ = other.current_;
    subpathStart_ = other.subpathStart_;
  }
}

void Path::removeAllPoints() {
  elements_.clear();
  current_ = subpathStart_ = Point{};
}

void Path::apply(const AffineTransform& transform) {
  for (Element& e : elements_) {
    // An affine map of a curve is the curve of its mapped control points, so no flattening is
    // needed.
    for (Point& p : e.points) p = transform.apply(p);
  }
  // The pen state must move along, or the next segment or close would use a point from before the
  // transform.
  current_ = transform.apply(current_);
  subpathStart_ = transform.apply(subpathStart_);
}

Path Path::transformed(const AffineTransform& transform) const {
  Path copy = *this;
  copy.apply(transform);
  return copy;
}

std::vector<std::vector<Point>> Path::flattened(double tolerance) const {
  // Keeps a zero or negative tolerance out of the division in steps().
  tolerance = std::max(tolerance, 1e-4);
  std::vector<std::vector<Point>> polylines;
  Point current, start;
  auto open = [&](Point p) {
    polylines.push_back({p});
    start = current = p;
  };
  auto ensureOpen = [&] {
    if (polylines.empty() || polylines.back().empty()) open(current);
  };
  auto steps = [&](double length) {
    // The pieces grow with the square root of length over tolerance: 100 points at 0.25 give 20.
    // The cap of 256 bounds the work for huge curves.
    return std::clamp(static_cast<int>(std::ceil(std::sqrt(length / tolerance))), 1, 256);
  };
  bool closed = false;
  for (const Element& e : elements_) {
    const Point* p = e.points;
    if (closed && e.type != ElementType::MoveTo) {
      open(start);  // drawing on after a close starts a new subpath at the closed one's start
    }
    closed = false;
    switch (e.type) {
      case ElementType::MoveTo:
        // A move with nothing drawn after it leaves a polyline of one point, which bounds() counts
        // and containsPoint() skips.
        open(p[0]);
        break;
      case ElementType::LineTo:
        ensureOpen();
        polylines.back().push_back(p[0]);
        current = p[0];
        break;
      case ElementType::QuadCurveTo: {
        ensureOpen();
        Point p0 = current;
        int n = steps(distance(p0, p[1]) + distance(p[1], p[0]));
        // Starts at 1 because p0 is already the polyline's last point; the last step lands on the
        // end.
        for (int i = 1; i <= n; ++i) {
          double t = double(i) / n;
          polylines.back().push_back(lerp(lerp(p0, p[1], t), lerp(p[1], p[0], t), t));
        }
        current = p[0];
        break;
      }
      case ElementType::CurveTo: {
        ensureOpen();
        Point p0 = current;
        int n = steps(distance(p0, p[1]) + distance(p[1], p[2]) + distance(p[2], p[0]));
        for (int i = 1; i <= n; ++i) {
          double t = double(i) / n;
          Point a = lerp(p0, p[1], t), b = lerp(p[1], p[2], t), c = lerp(p[2], p[0], t);
          polylines.back().push_back(lerp(lerp(a, b, t), lerp(b, c, t), t));
        }
        current = p[0];
        break;
      }
      case ElementType::Close:
        // Repeats the first point, so the polyline itself holds the closing edge.
        if (!polylines.empty() && !polylines.back().empty()) polylines.back().push_back(start);
        current = start;
        closed = true;
        break;
    }
  }
  return polylines;
}

Rect Path::bounds() const {
  if (elements_.empty()) return Rect::null();
  bool any = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The points lie on the curves, so control points that reach farther out do not widen the box.
  for (const auto& polyline : flattened(0.01)) {
    for (const Point& p : polyline) {
      // The first point sets the box, so that the zeros above do not pull it to the origin.
      if (!any) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        any = true;
      }
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  if (!any) return Rect::null();
  return Rect::make(x0, y0, x1 - x0, y1 - y0);
}

// Counts the edges that a ray from the point towards growing x crosses. Inside two nested squares
// drawn the same way, winding and crossings are both 2: filled by the winding rule, empty by
// even-odd.
bool Path::containsPoint(Point point, bool evenOdd) const {
  int winding = 0;
  int crossings = 0;
  for (const auto& polyline : flattened()) {
    size_t n = polyline.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      // Every subpath is closed for filling: the last edge returns to the first point.
      Point a = polyline[i], b = polyline[(i + 1) % n];
      // An edge holds its lower y but not its upper one, so a ray through a shared corner does not
      // count a passing outline twice. Horizontal edges, and the zero-length one after a closed
      // polyline, count for nothing.
      if (a.y <= point.y) {
        if (b.y > point.y) {
          double side = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
          if (side > 0) {
            ++winding;
            ++crossings;
          }
        }
      } else if (b.y <= point.y) {
        double side = (b.x - a.x) * (point.y - a.y) - (point.x - a.x) * (b.y - a.y);
        if (side < 0) {
          --winding;
          ++crossings;
        }
      }
    }
  }
  return evenOdd ? (crossings % 2) != 0 : winding != 0;
}

}  // namespace ui
