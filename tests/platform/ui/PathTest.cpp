#include "ui/Path.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace path_test {

namespace {

using ui::Path;
using ui::Point;
using ui::Rect;

constexpr double kPi = std::numbers::pi;

// Two squares, the second inside the first, both drawn clockwise: non-zero fills the inner one,
// even-odd leaves a hole.
Path nestedSquares(bool innerReversed) {
  Path path = Path::rect(Rect::make(0, 0, 100, 100));
  if (innerReversed) {
    path.moveTo({25, 25});
    path.lineTo({25, 75});
    path.lineTo({75, 75});
    path.lineTo({75, 25});
    path.close();
  } else {
    path.addRect(Rect::make(25, 25, 50, 50));
  }
  return path;
}

TEST(PathTest, ContainsPointWithBothFillRules) {
  struct Case {
    const char* name;
    Path path;
    Point point;
    bool nonZero;
    bool evenOdd;
  };
  Path triangle;  // open: filling closes it
  triangle.moveTo({0, 0});
  triangle.lineTo({100, 0});
  triangle.lineTo({0, 100});
  const std::vector<Case> cases = {
      {"square, outer ring", nestedSquares(false), {10, 10}, true, true},
      {"square, hole, same direction", nestedSquares(false), {50, 50}, true, false},
      {"square, hole, reversed inner", nestedSquares(true), {50, 50}, false, false},
      {"outside", nestedSquares(false), {150, 50}, false, false},
      {"open triangle inside", triangle, {20, 20}, true, true},
      {"open triangle beyond its hypotenuse", triangle, {60, 60}, false, false},
      {"oval inside", Path::oval(Rect::make(0, 0, 100, 50)), {50, 25}, true, true},
      {"oval, the box's corner is outside", Path::oval(Rect::make(0, 0, 100, 50)), {5, 5}, false, false},
      {"rounded corner is cut", Path::roundedRect(Rect::make(0, 0, 100, 100), 20), {2, 2}, false, false},
      {"rounded rect, square corner kept",
       Path::roundedRect(Rect::make(0, 0, 100, 100), ui::RectCornerTopLeft, {20, 20}), {98, 2}, true, true},
      {"rounded rect, chosen corner cut",
       Path::roundedRect(Rect::make(0, 0, 100, 100), ui::RectCornerTopLeft, {20, 20}), {2, 2}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.path.containsPoint(c.point, false), c.nonZero);
    EXPECT_EQ(c.path.containsPoint(c.point, true), c.evenOdd);
  }
  Path path = nestedSquares(false);
  EXPECT_TRUE(path.containsPoint({50, 50}));
  path.setUsesEvenOddFillRule(true);
  EXPECT_FALSE(path.containsPoint({50, 50}));
}

TEST(PathTest, ArcsRunClockwiseOnScreenWithGrowingAngles) {
  const Point center{50, 50};
  struct Case {
    const char* name;
    double start;
    double end;
    bool clockwise;
    Point inside;   // a point of the pie that the arc sweeps
    Point outside;  // a point of the pie it does not
  };
  // Angle 0 is 3 o'clock, pi/2 is 6 o'clock (y grows downwards), 3pi/2 is 12 o'clock.
  const std::vector<Case> cases = {
      {"quarter clockwise: 3 to 6 o'clock", 0, kPi / 2, true, {70, 70}, {70, 30}},
      {"quarter counter-clockwise: 3 to 12 o'clock", 0, kPi / 2, false, {70, 30}, {70, 70}},
      {"from 12 o'clock clockwise to 3", 3 * kPi / 2, 2 * kPi, true, {70, 30}, {30, 30}},
      {"clockwise wraps past zero", 3 * kPi / 2, kPi / 2, true, {70, 50}, {30, 50}},
      {"counter-clockwise back from 6 to 3 o'clock", kPi / 2, 0, false, {70, 70}, {30, 30}},
      {"counter-clockwise the long way from 3 to 6", 0, kPi / 2, false, {30, 30}, {70, 70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A slice as a pie chart draws it: centre, arc, back to the centre.
    Path slice;
    slice.moveTo(center);
    slice.addArc(center, 40, c.start, c.end, c.clockwise);
    slice.close();
    EXPECT_TRUE(slice.containsPoint(c.inside));
    EXPECT_FALSE(slice.containsPoint(c.outside));
    // It starts and ends on the circle at the given angles.
    const auto& elements = slice.elements();
    ASSERT_GE(elements.size(), 3u);
    EXPECT_NEAR(elements[1].points[0].x, 50 + 40 * std::cos(c.start), 1e-9);
    EXPECT_NEAR(elements[1].points[0].y, 50 + 40 * std::sin(c.start), 1e-9);
    EXPECT_NEAR(slice.currentPoint().x, center.x, 1e-9);
  }

  // A full turn is a circle; equal angles draw nothing but the start point.
  Path circle = Path::arc(center, 10, 0, 2 * kPi, true);
  Rect box = circle.bounds();
  EXPECT_NEAR(box.x(), 40, 0.01);
  EXPECT_NEAR(box.width(), 20, 0.01);
  EXPECT_NEAR(box.height(), 20, 0.01);
  EXPECT_EQ(Path::arc(center, 10, 1, 1, true).elements().size(), 1u);
}

TEST(PathTest, ArcPaintsOnTheExpectedSide) {
  // Painted, a clockwise half circle from 3 o'clock ends at 9 o'clock through 6: the lower half.
  Path half;
  half.addArc({20, 20}, 15, 0, kPi, true);
  half.close();
  auto context = ui::GraphicsContext::makeImageContext({40, 40}, 1);
  context->setFillColor(ui::Color::blueColor());
  context->fillPath(half);
  auto image = context->makeImage();
  EXPECT_EQ(image->pixelColor(20, 30).description(), "#0000FFFF");
  EXPECT_TRUE(image->pixelColor(20, 10).isClear());
}

TEST(PathTest, BoundsAreTightAroundCurves) {
  struct Case {
    const char* name;
    Path path;
    Rect bounds;
  };
  Path curve;
  curve.moveTo({0, 0});
  curve.curveTo({100, 0}, {0, 100}, {100, 100});  // peaks at y = 75
  Path quad;
  quad.moveTo({0, 0});
  quad.quadCurveTo({100, 0}, {50, 100});  // peaks at y = 50
  const std::vector<Case> cases = {
      {"rect", Path::rect(Rect::make(5, 6, 7, 8)), Rect::make(5, 6, 7, 8)},
      {"oval", Path::oval(Rect::make(-10, 0, 20, 40)), Rect::make(-10, 0, 20, 40)},
      {"cubic", curve, Rect::make(0, 0, 100, 75)},
      {"quad", quad, Rect::make(0, 0, 100, 50)},
      {"empty", Path(), Rect::null()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rect b = c.path.bounds();
    if (c.bounds.isNull()) {
      EXPECT_TRUE(b.isNull());
      continue;
    }
    EXPECT_NEAR(b.x(), c.bounds.x(), 0.05);
    EXPECT_NEAR(b.y(), c.bounds.y(), 0.05);
    EXPECT_NEAR(b.width(), c.bounds.width(), 0.05);
    EXPECT_NEAR(b.height(), c.bounds.height(), 0.05);
  }
}

TEST(PathTest, TransformedCopiesAndStyle) {
  Path path = Path::rect(Rect::make(0, 0, 10, 10));
  path.setLineWidth(3);
  path.setLineJoinStyle(ui::LineJoin::Bevel);
  Path moved = path.transformed(ui::AffineTransform::translation(100, 0).scaled(2, 2));
  EXPECT_EQ(path.bounds(), Rect::make(0, 0, 10, 10));  // the original stays
  EXPECT_EQ(moved.bounds(), Rect::make(100, 0, 20, 20));
  EXPECT_TRUE(moved.containsPoint({110, 10}));
  EXPECT_EQ(moved.lineWidth(), 3);
  EXPECT_EQ(moved.lineJoinStyle(), ui::LineJoin::Bevel);

  // After a close the next line starts a new subpath at the closed one's start.
  Path open;
  open.moveTo({0, 0});
  open.lineTo({10, 0});
  open.lineTo({10, 10});
  open.close();
  open.lineTo({-10, 0});
  EXPECT_EQ(open.currentPoint(), (Point{-10, 0}));
  EXPECT_EQ(open.flattened().size(), 2u);
  open.removeAllPoints();
  EXPECT_TRUE(open.isEmpty());
}

}  // namespace

}  // namespace path_test
