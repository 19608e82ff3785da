// A layer's contents as painted: the part of the picture its contents rectangle names, placed by
// the gravity, and the fade transition between the contents before and after a change, on the
// virtual clock.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "render/Snapshot.h"
#include "support/TestEnvironment.h"
#include "ui/BasicAnimation.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/Transition.h"

namespace layer_contents_paint_test {

namespace {

using ui::Color;
using ui::ContentsGravity;
using ui::Point;
using ui::Rect;

constexpr double kScale = 2;
const Color kRed = Color::redColor();
const Color kBlue = Color::blueColor();
const Color kWhite = Color::whiteColor();

// A picture of the size whose upper half is red and lower half blue.
std::shared_ptr<ui::Image> redOverBlue(ui::Size size) {
  auto context = ui::GraphicsContext::makeImageContext(size, kScale, true);
  context->setFillColor(kRed);
  context->fillRect(Rect::make(0, 0, size.width, size.height / 2));
  context->setFillColor(kBlue);
  context->fillRect(Rect::make(0, size.height / 2, size.width, size.height / 2));
  return context->makeImage();
}

// A white root holding one picture layer at (0, 0).
struct Scene {
  std::shared_ptr<ui::Layer> root = ui::Layer::create();
  std::shared_ptr<ui::Layer> picture = ui::Layer::create();
  explicit Scene(ui::Size size) {
    root->setFrame(Rect::make(0, 0, 100, 100));
    root->setBackgroundColor(kWhite);
    picture->setFrame(Rect{{0, 0}, size});
    root->addSublayer(picture);
  }
};

Color colorAt(const ui::Image& image, Point point) {
  return image.pixelColor(static_cast<int>(point.x * kScale), static_cast<int>(point.y * kScale));
}

void expectNear(Color actual, Color expected, double tolerance = 0.03) {
  EXPECT_NEAR(actual.red, expected.red, tolerance) << actual.description();
  EXPECT_NEAR(actual.green, expected.green, tolerance) << actual.description();
  EXPECT_NEAR(actual.blue, expected.blue, tolerance) << actual.description();
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance) << actual.description();
}

struct Probe {
  Point point;
  Color expected;
};

void expectProbes(const ui::Layer& root, const std::vector<Probe>& probes) {
  auto image = render::renderToImage(root, kScale);
  for (const auto& probe : probes) {
    SCOPED_TRACE(std::to_string(probe.point.x) + ", " + std::to_string(probe.point.y));
    expectNear(colorAt(*image, probe.point), probe.expected);
  }
}

Color mix(Color a, Color b, double share) {
  return Color{a.red * (1 - share) + b.red * share, a.green * (1 - share) + b.green * share,
               a.blue * (1 - share) + b.blue * share, 1};
}

}  // namespace

TEST(LayerContentsPaintTest, TheContentsRectangleChoosesThePartOfThePictureShown) {
  struct Case {
    const char* name;
    ui::Size picture;
    ui::Size layer;
    ContentsGravity gravity;
    Rect unit;
    std::vector<Probe> probes;
  } cases[] = {
      {"the whole picture", {20, 40}, {40, 40}, ContentsGravity::Resize, Rect::make(0, 0, 1, 1),
       {{{20, 5}, kRed}, {{20, 35}, kBlue}}},
      {"a tall picture's top square fills the layer", {20, 40}, {40, 40}, ContentsGravity::Resize,
       Rect::make(0, 0, 1, 0.5), {{{2, 2}, kRed}, {{20, 20}, kRed}, {{38, 38}, kRed}}},
      {"the lower half", {20, 40}, {40, 40}, ContentsGravity::Resize, Rect::make(0, 0.5, 1, 0.5),
       {{{2, 2}, kBlue}, {{38, 38}, kBlue}}},
      {"a band across the middle", {20, 40}, {40, 40}, ContentsGravity::Resize, Rect::make(0, 0.25, 1, 0.5),
       {{{20, 15}, kRed}, {{20, 25}, kBlue}}},
      {"aspect fill of the whole picture crops top and bottom", {20, 40}, {40, 40}, ContentsGravity::ResizeAspectFill,
       Rect::make(0, 0, 1, 1), {{{20, 15}, kRed}, {{20, 25}, kBlue}}},
      {"a part placed at the centre at its own size", {20, 40}, {40, 40}, ContentsGravity::Center,
       Rect::make(0, 0.5, 1, 0.25), {{{20, 20}, kBlue}, {{5, 20}, kWhite}, {{20, 10}, kWhite}, {{20, 28}, kWhite}}},
      {"what lies outside the picture shows nothing", {20, 40}, {40, 40}, ContentsGravity::Resize,
       Rect::make(0, 0.5, 1, 1), {{{20, 10}, kBlue}, {{20, 30}, kWhite}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene(c.layer);
    scene.picture->setContents(redOverBlue(c.picture));
    scene.picture->setContentsGravity(c.gravity);
    scene.picture->setContentsRect(c.unit);
    EXPECT_EQ(scene.picture->valueForKey("contentsRect"), ui::LayerValue(c.unit));
    expectProbes(*scene.root, c.probes);
  }
}

TEST(LayerContentsPaintTest, TheContentsRectangleAnimatesLikeOtherRectangles) {
  test::clock().advance(0);
  Scene scene({40, 40});
  scene.picture->setContents(redOverBlue({20, 40}));
  scene.picture->setContentsRect(Rect::make(0, 0, 1, 0.5));
  auto pan = ui::BasicAnimation::create("contentsRect");
  pan->setFromValue(Rect::make(0, 0, 1, 0.5));
  pan->setToValue(Rect::make(0, 0.5, 1, 0.5));
  pan->setDuration(1);
  scene.picture->addAnimation(pan, "pan");
  test::clock().advance(0.5);  // shows (0, 0.25, 1, 0.5): red above the middle, blue below
  expectProbes(*scene.root, {{{20, 15}, kRed}, {{20, 25}, kBlue}});
  test::clock().advance(0.6);
  EXPECT_EQ(scene.picture->animationForKey("pan"), nullptr);
  expectProbes(*scene.root, {{{20, 35}, kRed}});
}

// The fade runs linearly here so that the mixture at each moment is exact.
class ContentsFadeTest : public ::testing::Test {
 protected:
  void SetUp() override { test::clock().advance(0); }

  static std::shared_ptr<ui::Transition> fade() {
    auto transition = ui::Transition::create(ui::TransitionType::Fade);
    transition->setDuration(0.15);
    return transition;
  }

  Scene scene{{40, 40}};
  std::shared_ptr<ui::Image> red = ui::Image::solidColor(kRed, {10, 10}, kScale);
  std::shared_ptr<ui::Image> blue = ui::Image::solidColor(kBlue, {10, 10}, kScale);
};

TEST_F(ContentsFadeTest, NewContentsDissolveOverTheOldOnTheClockThenTheFadeLeaves) {
  scene.picture->setContents(red);
  test::clock().advance(0);  // the red contents have been shown for a turn
  scene.picture->setContents(blue);
  scene.picture->addAnimation(fade(), "contents");
  expectProbes(*scene.root, {{{20, 20}, kRed}});
  test::clock().advance(0.075);
  // Half of each, not the new half over what is left of the old.
  expectProbes(*scene.root, {{{20, 20}, mix(kRed, kBlue, 0.5)}});
  test::clock().advance(0.0375);
  expectProbes(*scene.root, {{{20, 20}, mix(kRed, kBlue, 0.75)}});
  test::clock().advance(0.04);
  EXPECT_EQ(scene.picture->animationForKey("contents"), nullptr);
  expectProbes(*scene.root, {{{20, 20}, kBlue}});
}

TEST_F(ContentsFadeTest, TheFadeStartsFromWhatTheTurnBeganWith) {
  // Nothing before: the picture fades in over what lies below.
  scene.picture->setContents(blue);
  scene.picture->addAnimation(fade(), "contents");
  test::clock().advance(0.075);
  expectProbes(*scene.root, {{{20, 20}, mix(kWhite, kBlue, 0.5)}});
  test::clock().advance(0.1);

  // Several changes in one turn: the fade starts from the contents of the turn's start, with
  // their own gravity (red at the centre, 10 wide) and ends at the last change (blue, resized).
  scene.picture->setContents(red);
  scene.picture->setContentsGravity(ContentsGravity::Center);
  test::clock().advance(0);
  scene.picture->setContents(ui::Image::solidColor(kWhite, {10, 10}, kScale));
  scene.picture->setContentsGravity(ContentsGravity::Resize);
  scene.picture->setContents(blue);
  scene.picture->addAnimation(fade(), "contents");
  test::clock().advance(0.075);
  expectProbes(*scene.root, {{{20, 20}, mix(kRed, kBlue, 0.5)}, {{5, 5}, mix(kWhite, kBlue, 0.5)}});
  test::clock().advance(0.1);

  // A fade added in a later turn, with no change in it, shows no change.
  scene.picture->addAnimation(fade(), "contents");
  test::clock().advance(0.075);
  expectProbes(*scene.root, {{{20, 20}, kBlue}});
  test::clock().advance(0.1);
}

TEST_F(ContentsFadeTest, RemovingTheKeyedFadeShowsTheNewContentsAtOnce) {
  scene.picture->setContents(red);
  test::clock().advance(0);
  scene.picture->setContents(blue);
  scene.picture->addAnimation(fade(), "contents");
  test::clock().advance(0.05);
  ASSERT_NE(scene.picture->animationForKey("contents"), nullptr);
  scene.picture->removeAnimation("contents");
  expectProbes(*scene.root, {{{20, 20}, kBlue}});
}

}  // namespace layer_contents_paint_test
