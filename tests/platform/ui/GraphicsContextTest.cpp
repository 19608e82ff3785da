/*
 * Draws into offscreen image contexts and reads pixels back from the images they make, so the
 * checks rest on painted results as well as on reported state. Geometry is given in points; probes
 * are turned into pixels through the image's scale. Each test builds its own contexts, so no
 * colour, clip or transform passes from one test to another. An image has to be made after the
 * drawing it should show. Solid fills are compared as exact hex strings, blended or blurred ones
 * by ranges, and resized pictures pixel by pixel against the same painting done directly with
 * cairo.
 */
#include "ui/GraphicsContext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/CairoSupport.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"

namespace graphics_context_test {

namespace {

using ui::Color;
using ui::GraphicsContext;
using ui::Path;
using ui::Point;
using ui::Rect;

constexpr double kPi = std::numbers::pi;

// The colour at a point (in points) of a painted image.
Color at(const ui::Image& image, Point point) {
  // Truncation picks the pixel whose top left corner is at or just before the point: at scale 2,
  // {14, 14} reads pixel (28, 28). A probe exactly on a shape's right or bottom edge therefore
  // reads the pixel outside it.
  return image.pixelColor(static_cast<int>(point.x * image.scale()), static_cast<int>(point.y * image.scale()));
}

// The string ends in alpha, and the colour is not premultiplied: red at half alpha reads
// #FF000080, not #80000080.
std::string hex(const ui::Image& image, Point point) { return at(image, point).description(); }

TEST(GraphicsContextTest, ImageContextsHaveTheirSizeAndScale) {
  // Scale multiplies pixels but not the reported size: 10 x 5 points at scale 2 become 20 x 10
  // pixels, while context and image still answer 10 x 5.
  auto context = GraphicsContext::makeImageContext({10, 5}, 2);
  EXPECT_EQ(context->size(), (ui::Size{10, 5}));
  auto image = context->makeImage();
  EXPECT_EQ(image->pixelWidth(), 20);
  EXPECT_EQ(image->pixelHeight(), 10);
  EXPECT_EQ(image->size(), (ui::Size{10, 5}));
  EXPECT_TRUE(at(*image, {1, 1}).isClear());
  // The third argument makes the canvas start opaque white instead of clear.
  EXPECT_EQ(hex(*GraphicsContext::makeImageContext({4, 4}, 1, true)->makeImage(), {1, 1}), "#FFFFFFFF");

  // The image is a copy: later drawing does not change it.
  context->setFillColor(Color::redColor());
  context->fillRect(Rect::make(0, 0, 10, 5));
  EXPECT_TRUE(at(*image, {1, 1}).isClear());
  EXPECT_EQ(hex(*context->makeImage(), {1, 1}), "#FF0000FF");
}

TEST(GraphicsContextTest, TransformsClipsAndStateSaving) {
  struct Probe {
    Point point;
    const char* color;
  };
  // One row of the table: draw runs on a fresh 60 x 60 canvas whose fill colour is already red,
  // then each probe must match exactly. Rows pair a point that must be painted with one that a
  // wrong or ignored call would paint, where that applies.
  struct Case {
    const char* name;
    std::function<void(GraphicsContext&)> draw;
    std::vector<Probe> probes;
  };
  const std::vector<Case> cases = {
      {"translate",
       [](GraphicsContext& c) {
         // The square lands on x 20 to 30, y 10 to 20. {5, 5} lies where it would be without the
         // translation.
         c.translate(20, 10);
         c.fillRect(Rect::make(0, 0, 10, 10));
       },
       {{{25, 15}, "#FF0000FF"}, {{5, 5}, "#00000000"}}},
      {"scale",
       [](GraphicsContext& c) {
         // The square becomes 30 x 20. {29, 19} is just inside the far corner and would be missed
         // if the two factors were swapped.
         c.scaleBy(3, 2);
         c.fillRect(Rect::make(0, 0, 10, 10));
       },
       {{{29, 19}, "#FF0000FF"}, {{31, 5}, "#00000000"}}},
      {"rotation turns clockwise",
       [](GraphicsContext& c) {
         c.translate(30, 30);
         c.rotate(kPi / 2);  // +x now points down the screen
         // The bar's 20 point length runs from (30, 30) down to (30, 50), four points wide.
         // Unrotated it would cover {45, 30}; turned the other way it would run up and miss {30,
         // 45}.
         c.fillRect(Rect::make(0, -2, 20, 4));
       },
       {{{30, 45}, "#FF0000FF"}, {{45, 30}, "#00000000"}}},
      {"concat",
       [](GraphicsContext& c) {
         // The receiver is applied first, then the argument: corner (5, 5) scales to (10, 10) and
         // moves to (15, 15), so the square covers 5 to 15 on both axes.
         c.concat(ui::AffineTransform::scale(2, 2).concat(ui::AffineTransform::translation(5, 5)));
         c.fillRect(Rect::make(0, 0, 5, 5));
       },
       {{{14, 14}, "#FF0000FF"}, {{4, 4}, "#00000000"}}},
      {"clip to a rect",
       [](GraphicsContext& c) {
         c.clipToRect(Rect::make(10, 10, 10, 10));
         c.fillRect(Rect::make(0, 0, 60, 60));
       },
       {{{15, 15}, "#FF0000FF"}, {{25, 15}, "#00000000"}}},
      {"clip to a rounded rect cuts the corners",
       [](GraphicsContext& c) {
         // {1, 1} is about 19.8 points from the corner's arc centre (15, 15), beyond the radius of
         // 15, so it is cut. {20, 1} sits on the straight part of the top edge, which runs from 15
         // to 25.
         c.clipToRoundedRect(Rect::make(0, 0, 40, 40), 15);
         c.fillRect(Rect::make(0, 0, 60, 60));
       },
       {{{1, 1}, "#00000000"}, {{20, 1}, "#FF0000FF"}, {{39, 39}, "#00000000"}}},
      {"restore ends the clip, the transform and the colour",
       [](GraphicsContext& c) {
         // A single probe covers all three: a clip left in place would hide the last square, a
         // translation left in place would push it off the canvas, and a colour left in place
         // would paint it blue.
         c.save();
         c.clipToRect(Rect::make(0, 0, 5, 5));
         c.translate(100, 100);
         c.setFillColor(Color::blueColor());
         c.restore();
         c.fillRect(Rect::make(10, 10, 10, 10));
       },
       {{{15, 15}, "#FF0000FF"}}},
      {"alpha",
       [](GraphicsContext& c) {
         c.setAlpha(0.5);
         c.fillRect(Rect::make(0, 0, 10, 10));
       },
       {{{5, 5}, "#FF000080"}}},
      {"blend mode",
       [](GraphicsContext& c) {
         c.fillRect(Rect::make(0, 0, 10, 10));
         // DestinationOut removes what is already there in proportion to the source's alpha; the
         // source's own colour never shows. The second square spans x 5 to 15, so it erases {7, 5}
         // and leaves {2, 5}.
         c.setBlendMode(ui::BlendMode::DestinationOut);
         c.fillRect(Rect::make(5, 0, 10, 10));
       },
       {{{2, 5}, "#FF0000FF"}, {{7, 5}, "#00000000"}}},
      {"clear rect",
       [](GraphicsContext& c) {
         c.fillRect(Rect::make(0, 0, 20, 20));
         c.clearRect(Rect::make(5, 5, 5, 5));
       },
       {{{7, 7}, "#00000000"}, {{12, 12}, "#FF0000FF"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new context for each row keeps one row's clip or transform from affecting the next.
    auto context = GraphicsContext::makeImageContext({60, 60}, 2);
    context->setFillColor(Color::redColor());
    c.draw(*context);
    auto image = context->makeImage();
    for (const Probe& probe : c.probes) {
      SCOPED_TRACE(testing::Message() << probe.point.x << "," << probe.point.y);
      EXPECT_EQ(hex(*image, probe.point), probe.color);
    }
  }
}

TEST(GraphicsContextTest, CurrentTransformLeavesOutTheCanvasScale) {
  auto context = GraphicsContext::makeImageContext({10, 10}, 2);
  EXPECT_TRUE(context->currentTransform().isIdentity());
  context->translate(5, 0);
  context->scaleBy(2, 2);
  // Scale first, then translation, equals translate followed by scaleBy on the context, because
  // each later call acts on coordinates before the earlier ones do.
  ui::AffineTransform expected = ui::AffineTransform::scale(2, 2).concat(ui::AffineTransform::translation(5, 0));
  EXPECT_EQ(context->currentTransform(), expected);
  context->save();
  context->rotate(1);
  context->restore();
  EXPECT_EQ(context->currentTransform(), expected);
  // The clip box is given in current coordinates. Canvas x is 2 * x + 5, so the canvas edges 0 and
  // 10 map back to -2.5 and 2.5; y is only halved, giving 0 to 5.
  EXPECT_EQ(context->clipBoundingBox(), Rect::make(-2.5, 0, 5, 5));
}

TEST(GraphicsContextTest, GroupsCompositeOnceAndMasksCut) {
  // Through a group at half alpha the overlap shows only the top colour; drawn one by one at
  // half alpha, the colours mix.
  auto grouped = GraphicsContext::makeImageContext({30, 10}, 1);
  // Drawing goes to a separate layer until popGroup, which paints the finished layer with the
  // given alpha. Inside it blue covers red completely on x 10 to 20.
  grouped->pushGroup();
  grouped->setFillColor(Color::redColor());
  grouped->fillRect(Rect::make(0, 0, 20, 10));
  grouped->setFillColor(Color::blueColor());
  grouped->fillRect(Rect::make(10, 0, 20, 10));
  grouped->popGroup(0.5);
  auto direct = GraphicsContext::makeImageContext({30, 10}, 1);
  direct->setAlpha(0.5);
  direct->setFillColor(Color::redColor());
  direct->fillRect(Rect::make(0, 0, 20, 10));
  direct->setFillColor(Color::blueColor());
  direct->fillRect(Rect::make(10, 0, 20, 10));
  EXPECT_EQ(hex(*grouped->makeImage(), {15, 5}), "#0000FF80");
  // Here the overlap has half blue over half red, so its alpha is 0.5 + 0.5 * 0.5 = 0.75 and some
  // red remains.
  EXPECT_NE(hex(*direct->makeImage(), {15, 5}), "#0000FF80");
  EXPECT_EQ(hex(*grouped->makeImage(), {5, 5}), "#FF000080");

  // Content through a mask: a red square through a circle.
  auto masked = GraphicsContext::makeImageContext({40, 40}, 2);
  masked->pushGroup();
  masked->setFillColor(Color::redColor());
  masked->fillRect(Rect::make(0, 0, 40, 40));
  masked->pushGroup();
  masked->setFillColor(Color::black());
  masked->fillEllipse(Rect::make(0, 0, 40, 40));
  // The inner group is the mask and the outer one the content; this one call ends both. The mask
  // works by alpha, not brightness, which is why a black circle lets the red through. {2, 2} is
  // about 25 points from the centre, outside the radius of 20.
  masked->popGroupAsMask();
  auto image = masked->makeImage();
  EXPECT_EQ(hex(*image, {20, 20}), "#FF0000FF");
  EXPECT_TRUE(at(*image, {2, 2}).isClear());
  EXPECT_TRUE(at(*image, {38, 38}).isClear());
}

TEST(GraphicsContextTest, ShadowsFallBesideTheShape) {
  for (double blur : {0.0, 4.0}) {
    SCOPED_TRACE(blur);
    auto context = GraphicsContext::makeImageContext({60, 60}, 2);
    context->save();
    // The offset moves the shadow to 20 to 40 on both axes, while the square itself covers 10 to
    // 30. The shadow belongs to the saved state, so restore removes it.
    context->setShadow({10, 10}, blur, Color::black());
    context->setFillColor(Color::redColor());
    context->fillRect(Rect::make(10, 10, 20, 20));
    context->restore();
    context->fillRect(Rect::make(45, 0, 5, 5));  // no shadow after restore
    auto image = context->makeImage();
    EXPECT_EQ(hex(*image, {20, 20}), "#FF0000FF");          // the shape over its shadow
    Color shadow = at(*image, {35, 35});                    // inside the moved shape, past the rect
    EXPECT_GT(shadow.alpha, 0.5);
    EXPECT_LT(shadow.red, 0.1);
    EXPECT_TRUE(at(*image, {5, 35}).isClear());             // far from both
    EXPECT_TRUE(at(*image, {52, 7}).isClear());             // the plain fill cast nothing
    if (blur > 0) {
      // Blurred edges fade out beyond the moved shape.
      Color edge = at(*image, {41, 30});
      EXPECT_GT(edge.alpha, 0.0);
      EXPECT_LT(edge.alpha, 0.5);
    } else {
      EXPECT_TRUE(at(*image, {41, 30}).isClear());
    }
  }
}

TEST(GraphicsContextTest, LinearGradientsAndTheirExtension) {
  struct Case {
    bool extendBefore;
    bool extendAfter;
    bool paintedBefore;
    bool paintedAfter;
  };
  // The uneven last row would fail if the two extension flags were swapped.
  for (const Case& c : {Case{true, true, true, true}, Case{false, false, false, false}, Case{false, true, false, true}}) {
    SCOPED_TRACE(testing::Message() << c.extendBefore << c.extendAfter);
    auto context = GraphicsContext::makeImageContext({100, 10}, 1);
    // The gradient runs along x from 20 to 80 and fills the canvas's height, so y = 5 is painted
    // although both end points have y = 0. Its midpoint, x = 50, is an even mix of the two
    // colours.
    context->drawLinearGradient({Color::redColor(), Color::blueColor()}, {0, 1}, {20, 0}, {80, 0}, c.extendBefore,
                                c.extendAfter);
    auto image = context->makeImage();
    Color middle = at(*image, {50, 5});
    EXPECT_NEAR(middle.red, 0.5, 0.05);
    EXPECT_NEAR(middle.blue, 0.5, 0.05);
    EXPECT_GT(at(*image, {21, 5}).red, 0.95);  // red at the start point
    EXPECT_GT(at(*image, {79, 5}).blue, 0.95);
    EXPECT_EQ(at(*image, {5, 5}).alpha > 0, c.paintedBefore);
    EXPECT_EQ(at(*image, {95, 5}).alpha > 0, c.paintedAfter);
    if (c.paintedBefore) {
      // Extension repeats the end colour unchanged.
      EXPECT_EQ(hex(*image, {5, 5}), "#FF0000FF");
    }
  }
}

TEST(GraphicsContextTest, StrokesUseTheContextsOrThePathsStyle) {
  auto context = GraphicsContext::makeImageContext({60, 40}, 1);
  context->setStrokeColor(Color::blueColor());
  context->setLineWidth(2);
  // Four points on, four off, counted from the line's start: x 0 to 4 is painted and 4 to 8 is a
  // gap. With width 2 the line covers y 4 to 6.
  context->setLineDash({4, 4});
  context->strokeLine({0, 5}, {60, 5});
  Path path;
  path.moveTo({0, 25});
  path.lineTo({60, 25});
  // Width 10 around y = 25 covers 20 to 30, so probes at 21 and 29 would miss the context's 2
  // point line, and x = 5 would fall in its dash gap. The colour still comes from the context.
  path.setLineWidth(10);
  context->strokePathWithItsStyle(path);  // solid and wide, whatever the context says
  auto image = context->makeImage();
  EXPECT_EQ(hex(*image, {1, 5}), "#0000FFFF");
  EXPECT_TRUE(at(*image, {5, 5}).isClear());  // a gap of the dash
  EXPECT_TRUE(at(*image, {1, 7}).isClear());  // two points wide
  EXPECT_EQ(hex(*image, {5, 21}), "#0000FFFF");
  EXPECT_EQ(hex(*image, {5, 29}), "#0000FFFF");
}

TEST(GraphicsContextTest, ImagesAndTextDrawWhereTheyAreAsked) {
  auto context = GraphicsContext::makeImageContext({80, 60}, 2);
  context->drawImageAtPoint(*ui::Image::solidColor(Color::greenColor(), {4, 4}, 2), {2, 2});
  // One point of red is stretched over x 10 to 30, y 0 to 10; the probe at {29, 9} shows that it
  // reaches the far corner.
  context->drawImage(*ui::Image::solidColor(Color::redColor(), {1, 1}, 1), Rect::make(10, 0, 20, 10),
                     ui::BlendMode::Normal, 0.5);
  context->drawTiledImage(*ui::Image::solidColor(Color::blueColor(), {2, 2}, 2), Rect::make(40, 0, 10, 10));
  ui::Size text = context->drawText("公会 raid", Rect::make(0, 20, 80, 40), ui::Font::systemFont(12), Color::black(),
                                    ui::LineBreakMode::TruncateTail, ui::TextAlignment::Left);
  auto image = context->makeImage();
  EXPECT_EQ(hex(*image, {3, 3}), "#00FF00FF");
  EXPECT_TRUE(at(*image, {7, 3}).isClear());
  EXPECT_EQ(hex(*image, {29, 9}), "#FF000080");
  EXPECT_EQ(hex(*image, {49, 9}), "#0000FFFF");
  EXPECT_TRUE(at(*image, {51, 9}).isClear());
  EXPECT_NEAR(text.height, ui::Font::systemFont(12).lineHeight(), 1e-9);
  // Ink of the text lies in the box it measured.
  bool inkInside = false, inkOutside = false;
  for (int y = 0; y < image->pixelHeight(); ++y) {
    for (int x = 0; x < image->pixelWidth(); ++x) {
      // Pixel row 40 is y = 20 in points, where the text's rectangle begins, so the pictures above
      // are not counted as ink. Faint antialiased pixels are ignored too.
      if (y < 40 || image->pixelColor(x, y).alpha < 0.25) continue;
      bool inside = x / 2.0 <= text.width + 0.5 && y / 2.0 >= 20 && y / 2.0 <= 20 + text.height;
      (inside ? inkInside : inkOutside) = true;
    }
  }
  // Without this, text that drew nothing at all would pass the check for stray ink.
  EXPECT_TRUE(inkInside);
  EXPECT_FALSE(inkOutside);
}

// A picture shown at another size is painted as cairo paints it scaled, whether it covers whole
// device pixels (painted from a copy filtered once per size) or not: the copy is rounded once more,
// and cairo filters unevenly scaled pictures a little differently on the two roads, so pixels may
// differ by 2/255; a picture painted the wrong size, place or filter differs by far more.
TEST(GraphicsContextTest, PicturesShownAtOtherSizesMatchScaledPainting) {
  // 40 x 40 points at scale 2, with detail at every pixel.
  auto maker = GraphicsContext::makeImageContext({40, 40}, 2);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      // Different multipliers per channel make neighbouring cells differ in both directions, so a
      // shift or a swapped axis shows up. Mixing opaque and half transparent cells also exercises
      // filtering of alpha.
      maker->setFillColor(Color::rgb255((x * 37) % 256, (y * 53) % 256, ((x + y) * 19) % 256,
                                        (x * y) % 3 == 0 ? 1.0 : 0.5));
      maker->fillRect(Rect::make(x, y, 1, 1));
    }
  }
  const auto picture = maker->makeImage();
  // The targets do not overlap, so each area of the canvas shows one painting only and a mismatch
  // cannot be hidden by a later one.
  const std::vector<Rect> targets = {
      Rect::make(4, 2, 24, 24),      // whole device pixels, smaller
      Rect::make(30, 2, 12, 30),     // another size of the same picture
      Rect::make(4, 30.25, 24, 24),  // half a device pixel off
      Rect::make(44, 30, 50, 50),    // larger
      Rect::make(70, 2, 24, 24),     // the first size again, elsewhere
  };
  auto context = GraphicsContext::makeImageContext({100, 100}, 2);
  cairo_surface_t* expected = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 200);
  cairo_t* cr = cairo_create(expected);
  cairo_scale(cr, 2, 2);
  for (const Rect& target : targets) {
    context->drawImage(*picture, target);
    cairo_save(cr);
    // The clip is set while coordinates are still canvas points. It has to bound the paint,
    // because a padded source has no edge of its own and would flood the whole surface.
    cairo_rectangle(cr, target.x(), target.y(), target.width(), target.height());
    cairo_clip(cr);
    cairo_translate(cr, target.x(), target.y());
    // The source surface is measured in its 80 x 80 pixels, not in points: a 24 point target gives
    // 0.3 points per source pixel, or 0.6 device pixels after the canvas scale of 2.
    cairo_scale(cr, target.width() / 80, target.height() / 80);
    cairo_set_source_surface(cr, ui::detail::surfaceOf(*picture), 0, 0);
    // Padding repeats the border pixels, so filtering at the rim does not blend in transparency.
    // Extend and filter belong to the source pattern and must be set after the source is.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  // Releases only the drawing context; the surface stays alive for the image made from it below.
  cairo_destroy(cr);
  const auto painted = context->makeImage();
  const auto reference = ui::detail::imageFromSurface(expected, 2);
  int worst = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const Color a = painted->pixelColor(x, y);
      const Color b = reference->pixelColor(x, y);
      // Premultiplied, as the canvas keeps them: a colour of a faint pixel is known only coarsely.
      for (double difference : {a.red * a.alpha - b.red * b.alpha, a.green * a.alpha - b.green * b.alpha,
                                a.blue * a.alpha - b.blue * b.alpha, a.alpha - b.alpha}) {
        // Keeps the largest gap in steps of 1/255, so one check after the loop reports the worst
        // of 40,000 pixels instead of one failure per pixel.
        worst = std::max(worst, int(std::lround(std::abs(difference) * 255)));
      }
    }
  }
  EXPECT_LE(worst, 2) << "largest premultiplied channel difference, in 1/255";
}

}  // namespace

}  // namespace graphics_context_test
