/*
 * Checks shape, text and gradient layers, mostly by painting one layer into a small image and
 * reading single pixels. Geometry and text layout are checked on the computed path or layout
 * instead, where exact numbers are available. Animated values are read from the presentation layer
 * after the test clock is moved by hand, so nothing depends on real time. Each test builds its own
 * layers, and the table-driven ones name the failing case through a scoped trace.
 */
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/BasicAnimation.h"
#include "ui/GradientLayer.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/ShapeLayer.h"
#include "ui/TextLayer.h"
#include "ui/TextLayout.h"

namespace shape_layer_test {

namespace {

using ui::Color;
using ui::Point;
using ui::Rect;

// Paints a layer's own contents (drawInContext) on a transparent canvas at scale 1.
std::shared_ptr<ui::Image> drawOnly(ui::Layer& layer, ui::Size size) {
  auto context = ui::GraphicsContext::makeImageContext(size, 1);
  layer.drawInContext(*context);
  return context->makeImage();
}

// Compares channel by channel; on the 0 to 1 scale the default tolerance of 0.02 is about five
// steps out of 255. The description is printed on failure, as one channel alone says little.
void expectColorNear(Color actual, Color expected, double tolerance = 0.02) {
  EXPECT_NEAR(actual.red, expected.red, tolerance) << actual.description();
  EXPECT_NEAR(actual.green, expected.green, tolerance) << actual.description();
  EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual.description();
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << actual.description();
}

TEST(ShapeLayerTest, StrokedPartFollowsStrokeStartAndEnd) {
  ui::Path square = ui::Path::rect(Rect::make(0, 0, 100, 100));  // 400 points around
  struct Case {
    const char* name;
    double start, end;
    Rect bounds;  // of the stroked part
  };
  // Start and end are fractions of the 400-point outline, which begins at (0, 0) and runs along
  // the top. So 0.125 to 0.375 covers points 50 to 150, from (50, 0) round the corner to (100,
  // 50). The last half runs along two sides from (100, 100) back to (0, 0), hence the full bounds.
  // A start beyond the end gives no path at all.
  const std::vector<Case> cases = {
      {"whole", 0, 1, Rect::make(0, 0, 100, 100)},
      {"first side", 0, 0.25, Rect::make(0, 0, 100, 0)},
      {"middle of two sides", 0.125, 0.375, Rect::make(50, 0, 50, 50)},
      {"last half", 0.5, 1, Rect::make(0, 0, 100, 100)},
      {"nothing", 0.6, 0.4, Rect::null()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shape = ui::ShapeLayer::create();
    shape->setPath(square);
    shape->setStrokeStart(c.start);
    shape->setStrokeEnd(c.end);
    const Rect bounds = shape->strokedPath().bounds();
    // An empty stroke is recognised by the null rectangle, so its coordinates are not compared.
    if (c.bounds.isNull()) {
      EXPECT_TRUE(bounds.isNull());
      continue;
    }
    EXPECT_NEAR(bounds.x(), c.bounds.x(), 1e-6);
    EXPECT_NEAR(bounds.y(), c.bounds.y(), 1e-6);
    EXPECT_NEAR(bounds.width(), c.bounds.width(), 1e-6);
    EXPECT_NEAR(bounds.height(), c.bounds.height(), 1e-6);
  }
}

TEST(ShapeLayerTest, FillRuleDecidesWhetherAnInnerLoopIsAHole) {
  ui::Path rings;
  rings.addRect(Rect::make(0, 0, 40, 40));
  rings.addRect(Rect::make(10, 10, 20, 20));  // same direction: non-zero fills it
  for (auto rule : {ui::FillRule::NonZero, ui::FillRule::EvenOdd}) {
    SCOPED_TRACE(static_cast<int>(rule));
    auto shape = ui::ShapeLayer::create();
    shape->setPath(rings);
    shape->setFillColor(Color::redColor());
    shape->setFillRule(rule);
    auto image = drawOnly(*shape, {40, 40});
    expectColorNear(image->pixelColor(5, 5), Color::redColor());
    // The centre lies inside both loops. Even-odd counts two crossings and leaves a hole; non-zero
    // adds two windings of the same direction and fills. The point (5, 5) lies in the outer loop
    // alone and is red under both rules.
    expectColorNear(image->pixelColor(20, 20),
                    rule == ui::FillRule::EvenOdd ? Color::clear() : Color::redColor());
  }
}

TEST(ShapeLayerTest, StrokesOnlyWithAStrokeColourAndFillsUnlessClear) {
  auto shape = ui::ShapeLayer::create();
  shape->setPath(ui::Path::rect(Rect::make(10, 10, 20, 20)));
  shape->setFillColor(Color::clear());
  auto image = drawOnly(*shape, {40, 40});
  expectColorNear(image->pixelColor(10, 20), Color::clear());  // default: no stroke

  shape->setStrokeColor(Color::blueColor());
  // The stroke is centred on the outline, so a width of 4 covers x from 8 to 12 along the left
  // side. Pixel 10 is inside that band, while (20, 20) is well clear of it and shows the fill
  // alone.
  shape->setLineWidth(4);
  image = drawOnly(*shape, {40, 40});
  expectColorNear(image->pixelColor(10, 20), Color::blueColor());  // on the edge
  expectColorNear(image->pixelColor(20, 20), Color::clear());      // not filled
}

TEST(ShapeLayerTest, PieSliceContainsItsPointsAndAnimatesItsColours) {
  // A slice from 12 o'clock a quarter turn clockwise, as a pie chart draws it.
  ui::Path slice;
  slice.moveTo({50, 50});
  // With y pointing down, the angles 270 to 360 degrees run from (50, 10) to (90, 50). Both points
  // tested below are about 28 from the centre, within the radius of 40, so only the angle tells
  // them apart.
  slice.addArc({50, 50}, 40, 3 * std::numbers::pi / 2, 2 * std::numbers::pi, true);
  slice.close();
  auto shape = ui::ShapeLayer::create();
  shape->setPath(slice);
  EXPECT_TRUE(shape->path().containsPoint({70, 30}));   // upper right
  EXPECT_FALSE(shape->path().containsPoint({30, 30}));  // upper left

  auto fill = ui::BasicAnimation::create("fillColor");
  fill->setFromValue(Color::black());
  fill->setToValue(Color::whiteColor());
  fill->setDuration(1);
  auto draw = ui::BasicAnimation::create("strokeEnd");
  // No end value is given, so the animation runs to the layer's own strokeEnd, which is 1 by
  // default; halfway there is 0.5.
  draw->setFromValue(0.0);
  draw->setDuration(1);
  shape->addAnimation(fill, "fill");
  shape->addAnimation(draw, "draw");
  test::clock().advance(0.5);
  // The presentation layer must still be a shape layer for its fill colour and stroke end to be
  // read; the assertion stops the test before a null pointer is used.
  auto shown = std::dynamic_pointer_cast<ui::ShapeLayer>(shape->presentationLayer());
  ASSERT_NE(shown, nullptr);
  expectColorNear(shown->fillColor(), Color::white(0.5), 1e-6);
  EXPECT_NEAR(shown->strokeEnd(), 0.5, 1e-6);
  EXPECT_EQ(shown->path().elements().size(), slice.elements().size());
}

TEST(TextLayerTest, LaysOutInItsBoundsWithFontSizeAndTruncation) {
  auto text = ui::TextLayer::create();
  text->setString("今天一起开黑吗？来组队吧");
  text->setFont(ui::Font::boldSystemFont(10));
  text->setFontSize(20);  // the size that counts
  text->setBounds(Rect::make(0, 0, 60, 30));
  EXPECT_EQ(text->makeLayout().font().pointSize(), 20);

  struct Case {
    const char* name;
    bool wrapped;
    ui::TextTruncation truncation;
    bool truncated;
    int lines;
  };
  // The 30-point height holds one line at size 20 in each case. Text cut at the edge does not
  // count as truncated, while an ellipsis or wrapped lines dropped for lack of height do.
  const std::vector<Case> cases = {
      {"one line, cut at the edge", false, ui::TextTruncation::None, false, 1},
      {"one line with an ellipsis", false, ui::TextTruncation::End, true, 1},
      {"wrapped within the height", true, ui::TextTruncation::None, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    text->setWrapped(c.wrapped);
    text->setTruncation(c.truncation);
    const ui::TextLayout layout = text->makeLayout();
    EXPECT_EQ(layout.isTruncated(), c.truncated);
    EXPECT_EQ(layout.lineCount(), c.lines);
  }
  // Wrapping is still on from the last case, so the extra height alone brings the dropped lines
  // back.
  text->setBounds(Rect::make(0, 0, 60, 200));
  EXPECT_GT(text->makeLayout().lineCount(), 2);
}

TEST(TextLayerTest, CentredTextLeavesBothSidesEmpty) {
  auto text = ui::TextLayer::create();
  text->setString("队");
  text->setFontSize(20);
  text->setForegroundColor(Color::black());
  text->setAlignment(ui::TextAlignment::Center);
  text->setBounds(Rect::make(0, 0, 100, 30));
  auto image = drawOnly(*text, {100, 30});
  // Tells whether a column range, with its end excluded, holds a clearly painted pixel; the 0.3
  // threshold ignores faint edge smoothing. A 20-point character centred in 100 points covers
  // roughly 40 to 60, so the ranges checked leave a margin on both sides.
  auto inkInColumns = [&](int from, int to) {
    for (int x = from; x < to; ++x) {
      for (int y = 0; y < 30; ++y) {
        if (image->pixelColor(x, y).alpha > 0.3) return true;
      }
    }
    return false;
  };
  EXPECT_FALSE(inkInColumns(0, 30));
  EXPECT_TRUE(inkInColumns(35, 65));
  EXPECT_FALSE(inkInColumns(70, 100));
}

TEST(GradientLayerTest, RunsFromStartPointToEndPoint) {
  auto gradient = ui::GradientLayer::create();
  gradient->setBounds(Rect::make(0, 0, 100, 10));
  gradient->setColors({Color::redColor(), Color::blueColor()});
  // Start and end are fractions of the bounds: here (0, 5) to (100, 5), a level run from left to
  // right. Pixel 50 is therefore an even mix of red and blue.
  gradient->setStartPoint({0, 0.5});
  gradient->setEndPoint({1, 0.5});
  auto image = drawOnly(*gradient, {100, 10});
  expectColorNear(image->pixelColor(0, 5), Color::redColor(), 0.03);
  expectColorNear(image->pixelColor(50, 5), Color::rgb(0.5, 0, 0.5), 0.03);
  expectColorNear(image->pixelColor(99, 5), Color::blueColor(), 0.03);

  // The stops now sit at x = 50 and x = 100. Pixel 40 comes before the first stop and stays pure
  // red, where the evenly spread gradient would already be about 40 percent blue.
  gradient->setLocations({0.5, 1});  // red holds over the first half
  image = drawOnly(*gradient, {100, 10});
  expectColorNear(image->pixelColor(40, 5), Color::redColor(), 0.03);
}

// A layer's delegate that fills the lower half of the bounds with one colour.
class LowerHalfPainter : public ui::LayerDelegate {
 public:
  void drawLayer(ui::Layer& layer, ui::GraphicsContext& context) override {
    const Rect box = layer.bounds();
    context.setFillColor(Color::blueColor());
    // For the 20 by 20 layer below this fills y from 10 to 20, so pixel row 4 keeps the gradient
    // and row 15 turns blue. The rectangle starts at x = 0 and ignores the origin of the bounds,
    // which is zero here.
    context.fillRect(Rect::make(0, box.height() / 2, box.width(), box.height() / 2));
  }
};

TEST(GradientLayerTest, WhatTheDelegateDrawsLiesOverTheGradient) {
  auto gradient = ui::GradientLayer::create();
  gradient->setBounds(Rect::make(0, 0, 20, 20));
  gradient->setColors({Color::lightGray(), Color::lightGray()});
  LowerHalfPainter painter;
  gradient->setDelegate(&painter);
  auto image = drawOnly(*gradient, {20, 20});
  expectColorNear(image->pixelColor(10, 4), Color::lightGray(), 0.03);
  expectColorNear(image->pixelColor(10, 15), Color::blueColor(), 0.03);
  // The painter goes out of scope before the gradient, so the raw delegate pointer is cleared
  // first.
  gradient->setDelegate(nullptr);
}

}  // namespace

}  // namespace shape_layer_test
