/*
 * Checks the arithmetic of rectangles and affine transforms against values worked out by hand.
 * Mostly, tables of cases run through one loop, with single checks for the edge cases after it.
 * Rectangles are compared exactly, while results that pass through a rotation or an inverse are
 * compared within 1e-9. Two special values recur: the null rectangle, which stands for no area at
 * all, and the empty one, which may still have a position.
 */
#include "ui/Geometry.h"

#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

namespace geometry_test {

namespace {

using ui::AffineTransform;
using ui::Point;
using ui::Rect;

constexpr double kPi = std::numbers::pi;

// Compares the six fields with a tolerance, because a turn by kPi / 2 leaves tiny rounding errors
// that an exact comparison would reject.
void expectNear(const AffineTransform& actual, const AffineTransform& expected) {
  EXPECT_NEAR(actual.a, expected.a, 1e-9);
  EXPECT_NEAR(actual.b, expected.b, 1e-9);
  EXPECT_NEAR(actual.c, expected.c, 1e-9);
  EXPECT_NEAR(actual.d, expected.d, 1e-9);
  EXPECT_NEAR(actual.tx, expected.tx, 1e-9);
  EXPECT_NEAR(actual.ty, expected.ty, 1e-9);
}

TEST(GeometryTest, RectIntersectionUnionAndIntersects) {
  struct Case {
    const char* name;
    Rect a;
    Rect b;
    Rect intersection;
    Rect unionRect;
    bool intersects;
  };
  // The arguments of make() are x, y, width and height. The first pair shares x and y from 5 to
  // 10, a 5 by 5 square, and together they reach from 0 to 15. Rectangles apart give the null
  // rectangle, but touching ones give a real one of zero width, although intersects() is false for
  // both.
  const std::vector<Case> cases = {
      {"overlapping", Rect::make(0, 0, 10, 10), Rect::make(5, 5, 10, 10), Rect::make(5, 5, 5, 5),
       Rect::make(0, 0, 15, 15), true},
      {"inside", Rect::make(0, 0, 10, 10), Rect::make(2, 3, 4, 5), Rect::make(2, 3, 4, 5),
       Rect::make(0, 0, 10, 10), true},
      {"disjoint", Rect::make(0, 0, 10, 10), Rect::make(20, 0, 5, 5), Rect::null(), Rect::make(0, 0, 25, 10), false},
      {"touching edges meet in a line", Rect::make(0, 0, 10, 10), Rect::make(10, 0, 5, 10), Rect::make(10, 0, 0, 10),
       Rect::make(0, 0, 15, 10), false},
      {"negative size is standardized", Rect::make(10, 10, -10, -10), Rect::make(5, 5, 10, 10),
       Rect::make(5, 5, 5, 5), Rect::make(0, 0, 15, 15), true},
      {"null is ignored by union", Rect::null(), Rect::make(1, 2, 3, 4), Rect::null(), Rect::make(1, 2, 3, 4), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Intersection and union must not depend on which rectangle comes first.
    EXPECT_EQ(c.a.intersection(c.b), c.intersection);
    EXPECT_EQ(c.b.intersection(c.a), c.intersection);
    EXPECT_EQ(c.a.unionWith(c.b), c.unionRect);
    EXPECT_EQ(c.b.unionWith(c.a), c.unionRect);
    EXPECT_EQ(c.a.intersects(c.b), c.intersects);
  }
  EXPECT_TRUE(Rect::null().isNull());
  EXPECT_TRUE(Rect::null().isEmpty());
  EXPECT_TRUE(Rect::make(0, 0, 0, 5).isEmpty());
  EXPECT_FALSE(Rect::make(0, 0, 0, 5).isNull());
}

TEST(GeometryTest, RectContainsPointsAndRects) {
  // Spans x from 10 to 40 and y from 20 to 60.
  Rect r = Rect::make(10, 20, 30, 40);
  struct Case {
    Point point;
    bool inside;
  };
  for (const Case& c : std::vector<Case>{{{10, 20}, true},      // min edges are inside
                                         {{40, 20}, false},     // max edges are outside
                                         {{39.999, 59.999}, true},
                                         {{25, 60}, false},
                                         {{9.999, 30}, false}}) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(r.contains(c.point), c.inside);
  }
  // A rectangle may reach the far edges and still be contained, although a point on those edges is
  // not.
  EXPECT_TRUE(r.contains(Rect::make(10, 20, 30, 40)));
  EXPECT_TRUE(r.contains(Rect::make(15, 25, 0, 0)));
  // This one ends at x = 45, past the edge at 40.
  EXPECT_FALSE(r.contains(Rect::make(15, 25, 30, 1)));
  EXPECT_FALSE(r.contains(Rect::null()));
  EXPECT_FALSE(Rect::null().contains(Point{0, 0}));
}

TEST(GeometryTest, RectDerivedRectangles) {
  Rect r = Rect::make(1.5, 2.25, 10, 4.5);
  // The near edges round down and the far ones up: x 1.5 to 11.5 becomes 1 to 12, and y 2.25 to
  // 6.75 becomes 2 to 7.
  EXPECT_EQ(r.integral(), Rect::make(1, 2, 11, 5));
  EXPECT_EQ(r.offsetBy(1, -1), Rect::make(2.5, 1.25, 10, 4.5));
  EXPECT_EQ(r.insetBy(1, 1), Rect::make(2.5, 3.25, 8, 2.5));
  EXPECT_TRUE(r.insetBy(6, 0).isNull());  // insetting past the middle leaves nothing
  // The insets are top, left, bottom and right: the width is 100 - 2 - 4 = 94 and the height 50 -
  // 1 - 3 = 46.
  EXPECT_EQ(Rect::make(0, 0, 100, 50).inset({1, 2, 3, 4}), Rect::make(2, 1, 94, 46));
  // With width -4 the rectangle runs left from 10 to 6, and the edges are reported in ascending
  // order.
  EXPECT_DOUBLE_EQ(Rect::make(10, 10, -4, 6).minX(), 6);
  EXPECT_DOUBLE_EQ(Rect::make(10, 10, -4, 6).maxX(), 10);
  EXPECT_DOUBLE_EQ(Rect::make(10, 10, -4, 6).midX(), 8);
}

TEST(GeometryTest, TransformsComposeInOrder) {
  struct Case {
    const char* name;
    AffineTransform transform;
    Point in;
    Point out;
  };
  // a.concat(b) applies a first: x = 1 doubled and moved by 10 gives 12, but moved and then
  // doubled gives 22. The methods translated(), scaled() and rotated() do the reverse and put the
  // new step before the existing transform.
  const std::vector<Case> cases = {
      {"translation", AffineTransform::translation(5, -3), {1, 1}, {6, -2}},
      {"scale", AffineTransform::scale(2, 3), {1, 1}, {2, 3}},
      // y grows downwards: a quarter turn takes 3 o'clock to 6 o'clock.
      {"rotation turns clockwise on screen", AffineTransform::rotation(kPi / 2), {1, 0}, {0, 1}},
      {"scale, then translate", AffineTransform::scale(2, 2).concat(AffineTransform::translation(10, 0)), {1, 1}, {12, 2}},
      {"translate, then scale", AffineTransform::translation(10, 0).concat(AffineTransform::scale(2, 2)), {1, 1}, {22, 2}},
      {"translated applies the translation first", AffineTransform::scale(2, 2).translated(10, 0), {1, 1}, {22, 2}},
      {"scaled applies the scale first", AffineTransform::translation(10, 0).scaled(2, 2), {1, 1}, {12, 2}},
      {"rotated applies the rotation first", AffineTransform::translation(10, 0).rotated(kPi / 2), {1, 0}, {10, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Point p = c.transform.apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-9);
    EXPECT_NEAR(p.y, c.out.y, 1e-9);
    // The inverse takes the point back; composing with it gives the identity.
    Point back = c.transform.inverted().apply(p);
    EXPECT_NEAR(back.x, c.in.x, 1e-9);
    EXPECT_NEAR(back.y, c.in.y, 1e-9);
    expectNear(c.transform.concat(c.transform.inverted()), AffineTransform::identity());
    expectNear(c.transform.inverted().concat(c.transform), AffineTransform::identity());
  }
}

TEST(GeometryTest, TransformEdgeCases) {
  // A scale of 0 flattens x and cannot be undone, so inverted() returns the transform unchanged.
  AffineTransform singular = AffineTransform::scale(0, 1);
  EXPECT_EQ(singular.inverted(), singular);
  EXPECT_TRUE(AffineTransform::identity().isIdentity());
  EXPECT_FALSE(AffineTransform::translation(0, 1).isIdentity());
  // Sizes ignore the translation; rectangles become the box around their turned corners.
  EXPECT_EQ(AffineTransform::translation(5, 5).scaled(2, 3).apply(ui::Size{1, 1}), (ui::Size{2, 3}));
  // The corners land at (0, 0), (√2, √2), (0, 2√2) and (-√2, √2), so the box is 2√2 wide, centred
  // on x = 0 and starts at y = 0.
  Rect turned = AffineTransform::rotation(kPi / 4).apply(Rect::make(0, 0, 2, 2));
  EXPECT_NEAR(turned.width(), 2 * std::sqrt(2.0), 1e-9);
  EXPECT_NEAR(turned.minY(), 0, 1e-9);
  EXPECT_NEAR(turned.midX(), 0, 1e-9);
  EXPECT_TRUE(AffineTransform::scale(2, 2).apply(Rect::null()).isNull());
}

}  // namespace

}  // namespace geometry_test
