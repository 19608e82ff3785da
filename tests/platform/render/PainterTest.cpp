/*
 * Paints small layer trees into images at two pixels a point and compares single pixels with the
 * colours that belong there. Most tests build a tree from solid() layers and hand its root with a
 * list of points to expectProbes, which renders the tree once and reads every point from that one
 * image. Later tests write PNG files, compose a whole chat screen and compare repaints byte for
 * byte. Two pieces of state lie outside the trees: the test clock, which the animation test
 * advances, and the switch for implicit actions, which the last test turns off and must turn on
 * again.
 */
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "render/Painter.h"
#include "render/Snapshot.h"
#include "support/TestEnvironment.h"
#include "ui/BasicAnimation.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Path.h"
#include "ui/ShapeLayer.h"
#include "ui/TextLayer.h"
#include "ui/Transaction.h"

namespace painter_test {

namespace {

using ui::Color;
using ui::Point;
using ui::Rect;

// At two pixels a point a half point has a pixel of its own: x 40.5 is column 81, the second one
// past an edge at 40.
constexpr double kScale = 2;

// The frame is in the coordinates of the layer this one will be added to, not of the root.
std::shared_ptr<ui::Layer> solid(const Rect& frame, Color color) {
  auto layer = ui::Layer::create();
  layer->setFrame(frame);
  layer->setBackgroundColor(color);
  return layer;
}

// Alpha is compared too, so an unpainted pixel does not pass for black. The tolerance of 0.02 is
// about five steps of an 8-bit channel, which leaves room for rounding when colours blend.
void expectColorNear(Color actual, Color expected, double tolerance = 0.02) {
  EXPECT_NEAR(actual.red, expected.red, tolerance) << actual.description();
  EXPECT_NEAR(actual.green, expected.green, tolerance) << actual.description();
  EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual.description();
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << actual.description();
}

// The colour painted at a point (in points) of the root, at scale 2.
Color colorAt(const ui::Image& image, Point point) {
  // The cast cuts off the fraction, so a point reads the pixel to its lower right: (11, 11) reads
  // pixel (22, 22).
  return image.pixelColor(static_cast<int>(point.x * kScale), static_cast<int>(point.y * kScale));
}

// The name goes into the failure trace. The point is in the root's coordinates, however deep the
// layer it is meant to hit.
struct Probe {
  const char* name;
  Point point;
  Color expected;
};

// Takes the tree as it stands at the call, so a test may change layers and probe the same root
// again.
void expectProbes(const ui::Layer& root, const std::vector<Probe>& probes) {
  auto image = render::renderToImage(root, kScale);
  // A root 100 points wide must give 200 pixels; otherwise the points below would read the wrong
  // places. A failure here ends this function only, and the calling test runs on.
  ASSERT_EQ(image->pixelWidth(), static_cast<int>(root.bounds().width() * kScale));
  for (const auto& probe : probes) {
    SCOPED_TRACE(probe.name);
    expectColorNear(colorAt(*image, probe.point), probe.expected);
  }
}

// Covers nested frames and a layer whose bounds do not start at zero.
TEST(PainterTest, BackgroundsLandWhereTheirFramesAre) {
  auto root = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
  auto red = solid(Rect::make(10, 10, 30, 30), Color::redColor());
  // Its frame counts from red's corner, so in the root it covers 15 to 25 and holds the probe at
  // (17, 17).
  auto green = solid(Rect::make(5, 5, 10, 10), Color::greenColor());  // inside red
  red->addSublayer(green);
  auto scrolled = solid(Rect::make(50, 50, 40, 40), Color::blueColor());
  scrolled->setBounds(Rect::make(0, 20, 40, 40));  // content moved up by 20
  // At y 20 inside bounds that start at y 20, it shows at the layer's very top: 50 + 20 - 20 = 50
  // in the root, which puts (52, 52) on it.
  auto inner = solid(Rect::make(0, 20, 10, 10), Color::black());
  scrolled->addSublayer(inner);
  root->addSublayer(red);
  root->addSublayer(scrolled);
  expectProbes(*root, {
                          {"outside", {5, 5}, Color::whiteColor()},
                          {"red", {35, 35}, Color::redColor()},
                          {"nested green", {17, 17}, Color::greenColor()},
                          {"red edge, not past it", {40.5, 20}, Color::whiteColor()},
                          {"scrolled content at the top", {52, 52}, Color::black()},
                          {"scrolled layer", {80, 80}, Color::blueColor()},
                      });
}

// The same card is painted with and without masking, and the expected colours at its corner and
// beside it change with the flag.
TEST(PainterTest, RoundedMaskClipsCornersOnlyWhenMasking) {
  for (bool masks : {true, false}) {
    SCOPED_TRACE(masks ? "masks to bounds" : "does not mask");
    auto root = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
    auto card = solid(Rect::make(10, 10, 80, 80), Color::greenColor());
    // The corner's arc has its centre at (30, 30). The probe at (11, 11) is about 27 points from
    // it, more than the radius of 20, so it lies in the part cut away.
    card->setCornerRadius(20);
    card->setMasksToBounds(masks);
    // In the root it covers x 0 to 100, 10 points past the card on either side, so without masking
    // it shows at (3, 50) and in the card's corners.
    auto picture = solid(Rect::make(-10, 0, 100, 80), Color::blueColor());
    card->addSublayer(picture);
    root->addSublayer(card);
    expectProbes(*root, {
                            {"corner", {11, 11}, masks ? Color::whiteColor() : Color::blueColor()},
                            {"middle", {50, 50}, Color::blueColor()},
                            {"outside the card", {3, 50}, masks ? Color::whiteColor() : Color::blueColor()},
                        });
  }
  // The background itself is rounded either way.
  auto root = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
  // With no sublayer and no masking, only the background's own shape decides: the corner is cut,
  // while (11, 50) on the straight left edge is filled.
  auto card = solid(Rect::make(10, 10, 80, 80), Color::greenColor());
  card->setCornerRadius(20);
  root->addSublayer(card);
  expectProbes(*root, {{"rounded background corner", {11, 11}, Color::whiteColor()},
                       {"background edge", {11, 50}, Color::greenColor()}});
}

TEST(PainterTest, OnlyTheMaskedCornersAreRounded) {
  // The bottom corners of a card rounded; its background, its clip and its border follow.
  auto root = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
  auto card = solid(Rect::make(10, 10, 80, 80), Color::greenColor());
  card->setCornerRadius(20);
  // The corners left out of the set stay square although the radius is set for the whole layer.
  // The probes lie one point inside each corner, where a radius of 20 would cut them off.
  card->setMaskedCorners(ui::RectCornerBottomLeft | ui::RectCornerBottomRight);
  root->addSublayer(card);
  const std::vector<Probe> background = {
      {"top left stays square", {11, 11}, Color::greenColor()},
      {"top right stays square", {89, 11}, Color::greenColor()},
      {"bottom left is rounded", {11, 89}, Color::whiteColor()},
      {"bottom right is rounded", {89, 89}, Color::whiteColor()},
      {"middle", {50, 50}, Color::greenColor()},
  };
  expectProbes(*root, background);

  // With the background gone, the blue sublayer alone shows the shape of the clip.
  card->setBackgroundColor(Color::clear());
  card->setMasksToBounds(true);
  // It spans 0 to 100 in the root, beyond the card on all four sides, so its outline there can
  // only come from the card's clip.
  card->addSublayer(solid(Rect::make(-10, -10, 100, 100), Color::blueColor()));
  expectProbes(*root, {
                          {"clipped square at the top left", {11, 11}, Color::blueColor()},
                          {"clipped round at the bottom right", {89, 89}, Color::whiteColor()},
                          {"outside the card", {5, 50}, Color::whiteColor()},
                      });

  // One corner alone, with a border along the rounded outline.
  auto button = solid(Rect::make(10, 10, 80, 80), Color::clear());
  button->setCornerRadius(20);
  button->setMaskedCorners(ui::RectCornerBottomLeft);
  // The border runs inside the frame. At the square bottom right it covers 86 to 90 both ways,
  // which holds (89, 89); at the round bottom left it follows the arc and leaves (11, 89) white.
  button->setBorderWidth(4);
  button->setBorderColor(Color::redColor());
  // A new root is needed, because the green-turned-blue card still covers the same place in the
  // first one.
  auto plain = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
  plain->addSublayer(button);
  expectProbes(*plain, {
                           {"border at the square bottom right", {89, 89}, Color::redColor()},
                           {"no border in the round bottom left", {11, 89}, Color::whiteColor()},
                           {"border at the square top left", {11, 11}, Color::redColor()},
                       });
  // A copy (what the painter paints while the layer animates) keeps the corners.
  EXPECT_EQ(button->presentationLayer()->maskedCorners(), static_cast<uint32_t>(ui::RectCornerBottomLeft));
}

// The points are chosen where layers lie over one another, so a wrong order or a wrong blend
// changes the colour read.
TEST(PainterTest, HiddenOpacityAndZOrder) {
  auto root = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
  auto hidden = solid(Rect::make(0, 0, 50, 50), Color::black());
  hidden->setHidden(true);
  auto faded = solid(Rect::make(50, 0, 50, 50), Color::redColor());
  faded->setOpacity(0.5);
  // Opacity applies to the layer with its sublayers as one picture.
  auto overlap = solid(Rect::make(0, 0, 50, 50), Color::redColor());
  // It covers the faded layer exactly. As one picture at half strength the two leave half of the
  // white, 0.5 in green and blue; blended one after the other they would leave only a quarter,
  // 0.25.
  faded->addSublayer(overlap);
  // The two lower layers share x 40 to 60. The probe at 50 tells which is on top, and the one at
  // 90 sees the green layer alone.
  auto under = solid(Rect::make(0, 50, 60, 50), Color::blueColor());
  auto over = solid(Rect::make(40, 50, 60, 50), Color::greenColor());
  under->setZPosition(1);  // added first, yet on top
  root->addSublayer(hidden);
  root->addSublayer(faded);
  root->addSublayer(under);
  root->addSublayer(over);
  expectProbes(*root, {
                          {"hidden shows nothing", {25, 25}, Color::whiteColor()},
                          {"half red over white", {75, 25}, Color::rgb(1, 0.5, 0.5)},
                          {"z position wins", {50, 75}, Color::blueColor()},
                          {"plain order elsewhere", {90, 75}, Color::greenColor()},
                      });
}

// The frames are set in solid() while the layers are still unturned, so the bounds keep their
// plain sizes and the transform comes on top.
TEST(PainterTest, TransformsTurnAroundTheAnchorPoint) {
  auto root = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
  auto bar = solid(Rect::make(20, 45, 60, 10), Color::black());  // centre (50, 50)
  // A quarter turn about the centre (50, 50) swaps the sides: 20 to 80 across and 45 to 55 down
  // become 45 to 55 across and 20 to 80 down.
  bar->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));
  auto hinge = solid(Rect::make(0, 0, 40, 10), Color::redColor());
  hinge->setAnchorPoint({0, 0});
  // The position says where the anchor point lies, here the layer's own top-left corner, so that
  // corner stays at (90, 10) while the rest turns.
  hinge->setPosition({90, 10});
  // With y pointing down, a quarter turn takes (x, y) to (-y, x). The 40 by 10 layer then covers x
  // 80 to 90 and y 10 to 50, which holds (85, 40).
  hinge->setTransform(ui::AffineTransform::rotation(std::numbers::pi / 2));  // hangs down-left
  root->addSublayer(bar);
  root->addSublayer(hinge);
  expectProbes(*root, {
                          {"now vertical", {50, 25}, Color::black()},
                          {"no longer horizontal", {25, 50}, Color::whiteColor()},
                          {"turned about its corner", {85, 40}, Color::redColor()},
                          {"not where it was", {110 - 15, 5}, Color::whiteColor()},
                      });
}

// Four layers stand side by side in a root 200 wide, each showing one feature without touching its
// neighbours.
TEST(PainterTest, BordersShadowsMasksAndContents) {
  auto root = solid(Rect::make(0, 0, 200, 100), Color::whiteColor());
  auto bordered = solid(Rect::make(10, 10, 40, 40), Color::greenColor());
  bordered->setBorderWidth(4);
  bordered->setBorderColor(Color::blueColor());
  auto shadowed = solid(Rect::make(60, 10, 30, 30), Color::redColor());
  shadowed->setShadowOpacity(1);
  shadowed->setShadowRadius(0);
  // With no blur the shadow is a hard copy of the square, 10 points lower: y 20 to 50. Only its
  // strip from 40 to 50 shows below the square, so y 45 is black and y 55 is white.
  shadowed->setShadowOffset({0, 10});
  auto masked = solid(Rect::make(110, 10, 40, 40), Color::blueColor());
  auto maskShape = ui::ShapeLayer::create();
  // A mask's frame is in the coordinates of the layer it masks. Its path up to x 20 keeps 110 to
  // 130 in the root and removes the rest.
  maskShape->setFrame(Rect::make(0, 0, 40, 40));
  maskShape->setPath(ui::Path::rect(Rect::make(0, 0, 20, 40)));  // the left half only
  masked->setMask(maskShape);
  auto picture = ui::Layer::create();
  picture->setFrame(Rect::make(160, 10, 30, 30));
  picture->setContents(ui::Image::solidColor(Color::black(), {10, 10}, 2));
  // The picture keeps its size of 10 by 10 in the middle of the 30 by 30 layer, at x 170 to 180
  // and y 20 to 30, so (163, 13) stays white.
  picture->setContentsGravity(ui::ContentsGravity::Center);
  root->addSublayer(bordered);
  root->addSublayer(shadowed);
  root->addSublayer(masked);
  root->addSublayer(picture);
  expectProbes(*root, {
                          {"border", {11, 30}, Color::blueColor()},
                          {"inside the border", {30, 30}, Color::greenColor()},
                          {"shadow below", {75, 45}, Color::black()},
                          {"beside the shadow", {75, 55}, Color::whiteColor()},
                          {"mask keeps", {115, 30}, Color::blueColor()},
                          {"mask removes", {145, 30}, Color::whiteColor()},
                          {"centred contents", {175, 25}, Color::black()},
                          {"around the contents", {163, 13}, Color::whiteColor()},
                      });
}

// An animated layer is painted where the animation shows it, and what its delegate draws goes
// along with it.
TEST(PainterTest, PaintsPresentationValuesAndCustomDrawing) {
  class Drawer : public ui::LayerDelegate {
   public:
    // Draws in the layer's own coordinates, in its top-left corner, and counts the calls.
    void drawLayer(ui::Layer& layer, ui::GraphicsContext& context) override {
      ++calls;
      context.setFillColor(Color::black());
      context.fillRect(Rect::make(0, 0, 5, 5));
    }
    int calls = 0;
  } drawer;
  auto root = solid(Rect::make(0, 0, 100, 100), Color::whiteColor());
  auto mover = solid(Rect::make(0, 0, 20, 20), Color::redColor());
  // The layer is given a plain pointer; the drawer is declared before the layers and so outlives
  // them.
  mover->setDelegate(&drawer);
  root->addSublayer(mover);
  // The position is that of the layer's centre, so 10 is where the model already stands, and half
  // way to 90 is 50.
  auto slide = ui::BasicAnimation::create("position.x");
  slide->setFromValue(10.0);
  slide->setToValue(90.0);
  slide->setDuration(1);
  mover->addAnimation(slide, "slide");
  test::clock().advance(0.5);  // the model stays at x 0...20; it shows at 40...60
  expectProbes(*root, {
                          {"shown position", {55, 15}, Color::redColor()},
                          {"model position", {15, 15}, Color::whiteColor()},
                          {"custom drawing moves along", {42, 2}, Color::black()},
                      });
  // The probes share one render, and that render asks the delegate to draw once.
  EXPECT_EQ(drawer.calls, 1);
}

TEST(PainterTest, SnapshotsArePngFiles) {
  auto root = solid(Rect::make(0, 0, 10, 20), Color::redColor());
  const std::string png = render::snapshotPng(*root, kScale);
  // The signature of a PNG file is 8 bytes long, with the letters PNG from its second byte on, so
  // a picture needs more than that.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // Reading the bytes back gives the root's 10 by 20 points at two pixels each, 20 by 40.
  auto decoded = ui::Image::fromBytes(png, kScale);
  EXPECT_EQ(decoded->pixelWidth(), 20);
  EXPECT_EQ(decoded->pixelHeight(), 40);

  const auto path = test::temporaryHome() / "shots" / "red.png";
  // The test does not make the folder for the file itself; the write has to succeed all the same.
  EXPECT_TRUE(render::writePng(*root, path, kScale));
  EXPECT_EQ(std::filesystem::file_size(path), png.size());
  // A path where no file can be made is reported by the result, not by an exception.
  EXPECT_FALSE(render::writePng(*root, "/proc/no/such/place.png", kScale));
  EXPECT_TRUE(render::snapshotPng(*ui::Layer::create(), kScale).empty());  // empty bounds
}

// A bubble picture drawn here: a rounded body with a tail, to be stretched by its caps.
std::shared_ptr<ui::Image> makeBubble() {
  auto context = ui::GraphicsContext::makeImageContext({40, 36}, 2);
  context->setFillColor(Color::rgb255(120, 200, 90));
  context->fillPath(ui::Path::roundedRect(Rect::make(6, 0, 34, 36), 10));
  // The tail reaches to x 8, two points into the body that starts at x 6, so no gap shows between
  // them.
  ui::Path tail;
  tail.moveTo({0, 14});
  tail.lineTo({8, 10});
  tail.lineTo({8, 20});
  tail.close();
  context->fillPath(tail);
  // The caps of 15 and 22 reach past the tail, which ends at x 8 and y 20, so the tail keeps its
  // shape when the bubble is stretched.
  return context->makeImage()->stretchable(15, 22);
}

// The picture is square like the avatar layer that shows it, so filling that layer crops nothing.
std::shared_ptr<ui::Image> makePicture() {
  auto context = ui::GraphicsContext::makeImageContext({60, 60}, 2);
  context->drawLinearGradient({Color::rgb255(255, 160, 40), Color::rgb255(200, 40, 120)}, {}, {0, 0},
                              {60, 60});
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(18, 12, 24, 24));
  return context->makeImage();
}

// One screen puts text, stretched and clipped pictures and shapes together; the points read at the
// end each belong to a different part of it.
TEST(PainterTest, SampleScreen) {
  auto screen = solid(Rect::make(0, 0, 320, 568), Color::rgb255(240, 240, 244));
  auto bar = solid(Rect::make(0, 0, 320, 64), Color::rgb255(40, 44, 52));
  auto title = ui::TextLayer::create();
  title->setFrame(Rect::make(0, 28, 320, 30));
  title->setString("战队聊天");
  title->setFont(ui::Font::boldSystemFont(18));
  title->setFontSize(18);
  title->setAlignment(ui::TextAlignment::Center);
  bar->addSublayer(title);
  screen->addSublayer(bar);

  auto avatar = ui::Layer::create();
  avatar->setFrame(Rect::make(10, 80, 40, 40));
  avatar->setContents(makePicture());
  avatar->setContentsGravity(ui::ContentsGravity::ResizeAspectFill);
  avatar->setCornerRadius(20);
  // The radius alone would not cut the picture. Half the layer's side of 40 makes the clip a
  // circle, and (11, 81) falls outside it.
  avatar->setMasksToBounds(true);
  screen->addSublayer(avatar);

  auto bubble = ui::Layer::create();
  bubble->setFrame(Rect::make(56, 80, 200, 64));
  bubble->setContents(makeBubble());
  auto message = ui::TextLayer::create();
  // The frame is in the bubble's coordinates and starts at 18, clear of the tail and the left cap.
  message->setFrame(Rect::make(18, 8, 172, 48));
  message->setString("今晚八点一起上分吗？我打野，你来中单。");
  message->setFontSize(15);
  message->setForegroundColor(Color::black());
  message->setWrapped(true);
  bubble->addSublayer(message);
  screen->addSublayer(bubble);

  auto pie = ui::ShapeLayer::create();
  pie->setFrame(Rect::make(60, 200, 200, 200));
  const std::vector<std::pair<double, Color>> slices = {
      {1, Color::hsb(0.02, 0.3, 0.91)}, {1, Color::hsb(0.02, 0.6, 0.91)}, {2, Color::hsb(0.07, 0.8, 0.91)}};
  // Angles grow clockwise because y points down, and 270 degrees is 12 o'clock. The slices cover
  // 270 to 360, 0 to 90 and 90 to 270 degrees, so the last one is the left half.
  double angle = 3 * std::numbers::pi / 2;
  for (const auto& [value, color] : slices) {
    // The divisor is the sum of the values, 1 + 1 + 2, and has to change with them for the pie to
    // close.
    const double sweep = 2 * std::numbers::pi * value / 4;
    auto slice = ui::ShapeLayer::create();
    // All slices have the same frame, so the centre is (100, 100) in each and only the paths
    // differ.
    slice->setFrame(Rect::make(0, 0, 200, 200));
    ui::Path path;
    // Starting at the centre makes the closed path a wedge; the arc alone would close along its
    // chord.
    path.moveTo({100, 100});
    path.addArc({100, 100}, 90, angle, angle + sweep, true);
    path.close();
    slice->setPath(path);
    slice->setFillColor(color);
    slice->setStrokeColor(Color::whiteColor());
    slice->setLineWidth(2);
    auto label = ui::TextLayer::create();
    label->setString(value == 2 ? "50%" : "25%");
    label->setFontSize(14);
    label->setAlignment(ui::TextAlignment::Center);
    label->setBounds(Rect::make(0, 0, 40, 20));
    const double middle = angle + sweep / 2;
    // Sets the label's centre half the radius out along the middle of its slice. The big slice has
    // its middle at 180 degrees, so its label stands at (55, 100) in the pie.
    label->setPosition({100 + 45 * std::cos(middle), 100 + 45 * std::sin(middle)});
    slice->addSublayer(label);
    pie->addSublayer(slice);
    angle += sweep;
  }
  screen->addSublayer(pie);

  const auto path = test::temporaryHome() / "sample-screen.png";
  ASSERT_TRUE(render::writePng(*screen, path, kScale));
  auto image = ui::Image::fromFile(path);
  ASSERT_EQ(image->pixelWidth(), 640);
  ASSERT_EQ(image->pixelHeight(), 1136);
  // The file is checked for its size only; the colours are read from a render of the same tree.
  const auto shown = render::renderToImage(*screen, kScale);
  expectColorNear(colorAt(*shown, {5, 5}), Color::rgb255(40, 44, 52));         // the bar
  expectColorNear(colorAt(*shown, {11, 81}), Color::rgb255(240, 240, 244));   // the picture's cut corner
  expectColorNear(colorAt(*shown, {250, 110}), Color::rgb255(120, 200, 90));  // stretched bubble body
  expectColorNear(colorAt(*shown, {160 - 40, 300 + 20}), Color::hsb(0.07, 0.8, 0.91));  // the big slice
  expectColorNear(colorAt(*shown, {160, 210}), Color::whiteColor());  // the stroke at 12 o'clock
  // The title has ink in the middle of the bar and none at its ends.
  bool ink = false;
  // A single point might fall between the strokes of a character, so the middle of the bar is
  // searched point by point. The title is centred at x 160, within the range.
  for (int x = 130; x < 190 && !ink; ++x) {
    for (int y = 34; y < 56; ++y) {
      const Color c = colorAt(*shown, {double(x), double(y)});
      // The bar's own red is 40 of 255, about 0.16, so only the light title can pass 0.6.
      if (c.red > 0.6) ink = true;
    }
  }
  EXPECT_TRUE(ink);
}

// Text layers keep their layout from one frame to the next: after any change, a repaint shows
// exactly what a layer painted for the first time with that change shows.
TEST(PainterTest, RepaintsShowEachChangeOfATextLayerAsAFirstPaintDoes) {
  // Gives equal but separate layers, so two of them can go through different histories. At size 13
  // the seven Chinese characters alone take about 91 of the 92 points, so the line is truncated
  // from the start and a change of truncation is visible.
  auto makeText = [] {
    auto text = ui::TextLayer::create();
    text->setFrame(Rect::make(8, 4, 92, 20));
    text->setString("召唤师 战绩 12/3/8 胜率 56%");
    text->setFontSize(13);
    text->setForegroundColor(Color::darkGray());
    text->setTruncation(ui::TextTruncation::End);
    return text;
  };
  ui::AttributedString attributed("战绩 0/0/0");
  ui::TextAttributes red;
  red.foregroundColor = Color::rgb255(220, 40, 40);
  attributed.addAttributes(red, {0, 2});
  struct Change {
    const char* name;
    std::function<void(ui::TextLayer&)> apply;
  };
  const std::vector<Change> changes = {
      {"text", [](ui::TextLayer& t) { t.setString("战绩 0/0/0"); }},
      {"attributed text", [&](ui::TextLayer& t) { t.setAttributedString(attributed); }},
      {"font", [](ui::TextLayer& t) { t.setFont(ui::Font::boldSystemFont(13)); }},
      {"font size", [](ui::TextLayer& t) { t.setFontSize(17); }},
      {"colour", [](ui::TextLayer& t) { t.setForegroundColor(Color::rgb255(200, 30, 30)); }},
      {"narrower bounds", [](ui::TextLayer& t) { t.setBounds(Rect::make(0, 0, 40, 20)); }},
      {"alignment",
       [](ui::TextLayer& t) {
         // A shorter text leaves free room in the line; without it the alignment would have
         // nothing to move.
         t.setString("战绩");
         t.setAlignment(ui::TextAlignment::Right);
       }},
      {"wrapping",
       [](ui::TextLayer& t) {
         t.setWrapped(true);
         // The height is doubled to make room for a second line.
         t.setBounds(Rect::make(0, 0, 92, 40));
       }},
      {"truncation", [](ui::TextLayer& t) { t.setTruncation(ui::TextTruncation::Start); }},
  };
  ui::Transaction::setDisableActions(true);  // changes show at once, not animated
  for (const Change& change : changes) {
    SCOPED_TRACE(change.name);
    auto shown = solid(Rect::make(0, 0, 120, 48), Color::whiteColor());
    auto text = makeText();
    shown->addSublayer(text);
    // This first paint matters for more than the comparison: it gives the layer a layout to keep,
    // which the change must then replace.
    const std::string before = render::snapshotPng(*shown, kScale);
    change.apply(*text);
    const std::string repainted = render::snapshotPng(*shown, kScale);

    auto fresh = solid(Rect::make(0, 0, 120, 48), Color::whiteColor());
    auto freshText = makeText();
    // Here the change comes before any paint, so no earlier layout can have a part in the result.
    change.apply(*freshText);
    fresh->addSublayer(freshText);
    // Equal bytes mean equal pictures, down to the last pixel of every character.
    EXPECT_EQ(repainted, render::snapshotPng(*fresh, kScale));
    // A change that shows nothing would pass the check above even with an outdated layout, so each
    // one must alter the picture.
    EXPECT_NE(repainted, before);
  }
  // The checks in the loop do not end the test when they fail, so this line is still reached and
  // later tests find actions enabled.
  ui::Transaction::setDisableActions(false);
}

}  // namespace

}  // namespace painter_test
