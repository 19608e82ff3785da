#include <cmath>

#include <gtest/gtest.h>

#include "ui/Path.h"

namespace path_arc_to_point_test {

namespace {

using ui::Path;
using ui::Point;

// The capsule a progress bar draws: each corner rounded by an arc tangent to its two edges.
Path capsule(const ui::Rect& r, double left, double right) {
  Path path;
  path.moveTo({r.minX(), r.midY()});
  path.addArcToPoint({r.minX(), r.minY()}, {r.midX(), r.minY()}, left);
  path.addArcToPoint({r.maxX(), r.minY()}, {r.maxX(), r.midY()}, right);
  path.addArcToPoint({r.maxX(), r.maxY()}, {r.midX(), r.maxY()}, right);
  path.addArcToPoint({r.minX(), r.maxY()}, {r.minX(), r.midY()}, left);
  path.close();
  return path;
}

TEST(PathArcToPointTest, ArcIsTangentToBothEdgesAndRunsTheShortWay) {
  Path path;
  path.moveTo({0, 50});
  path.addArcToPoint({0, 0}, {100, 0}, 10);
  // A line to the first tangent point, then the quarter circle to the second.
  ASSERT_GE(path.elements().size(), 3u);
  EXPECT_EQ(path.elements()[1].type, Path::ElementType::LineTo);
  EXPECT_NEAR(path.elements()[1].points[0].x, 0, 1e-9);
  EXPECT_NEAR(path.elements()[1].points[0].y, 10, 1e-9);
  EXPECT_NEAR(path.currentPoint().x, 10, 1e-9);
  EXPECT_NEAR(path.currentPoint().y, 0, 1e-9);
  // Every flattened point of the arc lies on the circle around (10, 10).
  for (const auto& line : path.flattened(0.01)) {
    for (const Point& p : line) {
      if (p.y > 10 || p.x > 10) continue;
      EXPECT_NEAR(std::hypot(p.x - 10, p.y - 10), 10, 0.02);
    }
  }
  // The corner itself is cut off.
  EXPECT_FALSE(capsule(ui::Rect::make(0, 0, 100, 20), 10, 10).containsPoint({0.5, 0.5}));
}

TEST(PathArcToPointTest, CapsuleShapesAndDegenerateCorners) {
  const ui::Rect bar = ui::Rect::make(0, 0, 200, 13);
  const Path full = capsule(bar, 6.5, 6.5);
  EXPECT_NEAR(full.bounds().minX(), 0, 1e-6);
  EXPECT_NEAR(full.bounds().maxX(), 200, 1e-6);
  EXPECT_TRUE(full.containsPoint({100, 6.5}));
  EXPECT_FALSE(full.containsPoint({199.5, 0.5}));
  // A zero right radius leaves square right corners.
  const Path squareRight = capsule(bar, 6.5, 0);
  EXPECT_TRUE(squareRight.containsPoint({199.5, 0.5}));
  EXPECT_FALSE(squareRight.containsPoint({0.5, 0.5}));
  // Points on one line: a plain line to the corner.
  Path straight;
  straight.moveTo({0, 0});
  straight.addArcToPoint({10, 0}, {20, 0}, 5);
  EXPECT_EQ(straight.elements().back().type, Path::ElementType::LineTo);
  EXPECT_EQ(straight.currentPoint(), (Point{10, 0}));
}

}  // namespace

}  // namespace path_arc_to_point_test
