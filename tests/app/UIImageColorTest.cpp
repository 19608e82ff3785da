#include <optional>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "app/UIImageColor.h"
#include "ui/DrawingTypes.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace ui_image_color_test {

namespace {

constexpr double kTolerance = 2.5 / 255;

void expectPixel(const ui::Image& image, int x, int y, const ui::Color& expected) {
  const ui::Color actual = image.pixelColor(x, y);
  SCOPED_TRACE("pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + actual.description() +
               ", expected " + expected.description());
  EXPECT_NEAR(actual.alpha, expected.alpha, kTolerance);
  if (expected.alpha == 0) return;  // no colour to compare under a transparent pixel
  EXPECT_NEAR(actual.red, expected.red, kTolerance);
  EXPECT_NEAR(actual.green, expected.green, kTolerance);
  EXPECT_NEAR(actual.blue, expected.blue, kTolerance);
}

// A 20 × 20 point picture at scale 1 on a transparent background: a dark grey opaque square at
// (4, 4)–(12, 12) and a half-transparent dark grey square at (14, 14)–(18, 18).
std::shared_ptr<ui::Image> silhouette() {
  auto context = ui::GraphicsContext::makeImageContext({20, 20}, 1, /*opaque=*/false);
  context->setFillColor(ui::Color::white(0.2));
  context->fillRect(ui::Rect::make(4, 4, 8, 8));
  context->setFillColor(ui::Color::white(0.2, 0.5));
  context->fillRect(ui::Rect::make(14, 14, 4, 4));
  return context->makeImage();
}

}  // namespace

TEST(UIImageColorTest, ColourImagesFillTheirSizeAtScaleTwo) {
  const ui::Color color = ui::Color::rgb(0.2, 0.6, 1.0, 0.5);
  struct Case {
    const char* name;
    std::shared_ptr<ui::Image> image;
    ui::Size size;
  };
  const std::vector<Case> cases = {
      {"sized", UIImageColor::imageFromContextWithColor(color, {3, 2}), {3, 2}},
      {"one point", UIImageColor::imageFromContextWithColor(color), {1, 1}},
      {"GameCommon", GameCommon::imageWithColor(color, {5, 1.5}), {5, 1.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.image);
    EXPECT_EQ(c.image->scale(), 2);
    EXPECT_EQ(c.image->size(), c.size);
    for (int y = 0; y < c.image->pixelHeight(); ++y)
      for (int x = 0; x < c.image->pixelWidth(); ++x) expectPixel(*c.image, x, y, color);
  }
}

TEST(UIImageColorTest, TintKeepsThePicturesTransparency) {
  const auto picture = silhouette();
  const ui::Color tint = ui::Color::rgb(0.4, 0.8, 0.2);
  struct Case {
    const char* name;
    std::shared_ptr<ui::Image> image;
    ui::Color inside;                // in the opaque square
    std::optional<ui::Color> halfway;  // in the half-transparent square, when worked out here
  };
  const std::vector<Case> cases = {
      {"flat", UIImageColor::imageWithTintColor(*picture, tint), tint, tint.withAlpha(0.5)},
      {"flat by the tint name", UIImageTint::imageWithTintColor(*picture, tint), tint, tint.withAlpha(0.5)},
      // Drawn normally over the colour, then cut to the picture's shape: the picture's own colour
      // inside, the two mixed where it is half transparent.
      {"normal", UIImageColor::imageWithTintColor(*picture, tint, ui::BlendMode::Normal), ui::Color::white(0.2),
       ui::Color::rgb(0.3, 0.5, 0.2, 0.5)},
      // Overlay of grey 0.2 on the colour: 2·s·d where the colour is dark, 1 − 2(1 − s)(1 − d) where
      // it is light.
      {"overlay", UIImageColor::imageWithGradientTintColor(*picture, tint), ui::Color::rgb(0.16, 0.68, 0.08),
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.image);
    const ui::Image& image = *c.image;
    EXPECT_EQ(image.scale(), 2);
    EXPECT_EQ(image.size(), (ui::Size{20, 20}));
    for (auto [x, y] : {std::pair{0, 0}, {39, 0}, {0, 39}, {4, 20}, {28, 10}, {39, 39}})
      expectPixel(image, x, y, ui::Color::clear());
    for (auto [x, y] : {std::pair{10, 10}, {16, 16}, {21, 21}}) expectPixel(image, x, y, c.inside);
    if (c.halfway)
      expectPixel(image, 32, 32, *c.halfway);
    else
      EXPECT_NEAR(image.pixelColor(32, 32).alpha, 0.5, kTolerance);
  }
}

TEST(UIImageColorTest, ImagesAreMadeAtTheScreensScale) {
  auto& screen = ui::Screen::main();
  // The phone's scale comes back whatever fails.
  struct ScaleKept {
    double scale;
    ~ScaleKept() { ui::Screen::main().setScale(scale); }
  } const kept{screen.scale()};
  const auto picture = silhouette();
  for (const double scale : {1.0, 3.0}) {
    SCOPED_TRACE(scale);
    screen.setScale(scale);
    const auto filled = UIImageColor::imageFromContextWithColor(ui::Color::rgb(0.2, 0.6, 1.0), {3, 2});
    const auto tinted = UIImageColor::imageWithTintColor(*picture, ui::Color::rgb(0.4, 0.8, 0.2));
    for (const auto& image : {filled, tinted}) {
      ASSERT_TRUE(image);
      EXPECT_EQ(image->scale(), scale);
      EXPECT_EQ(image->pixelWidth(), static_cast<int>(image->size().width * scale));
    }
    EXPECT_EQ(filled->size(), (ui::Size{3, 2}));
    EXPECT_EQ(tinted->size(), (ui::Size{20, 20}));
  }
}

}  // namespace ui_image_color_test
