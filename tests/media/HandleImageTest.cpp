// The upload rule (which pictures go up whole, how far the others are reduced, at which
// quality), the thumbnails cropped into a canvas and the plain redraws.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/HandleImage.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Screen.h"

namespace handle_image_test {

namespace {

std::shared_ptr<ui::Image> plain(double width, double height) {
  return ui::Image::solidColor(ui::Color::rgb(0.2, 0.4, 0.6), {width, height}, 1);
}

// Three horizontal bands, red over green over blue, each a third of the height.
std::shared_ptr<ui::Image> bands(double width, double height) {
  auto context = ui::GraphicsContext::makeImageContext({width, height}, 1);
  const ui::Color colours[] = {ui::Color::rgb(1, 0, 0), ui::Color::rgb(0, 1, 0), ui::Color::rgb(0, 0, 1)};
  for (int band = 0; band < 3; ++band) {
    context->setFillColor(colours[band]);
    context->fillRect(ui::Rect::make(0, band * height / 3, width, height / 3));
  }
  return context->makeImage();
}

class HandleImageTest : public ::testing::Test {
 protected:
  void TearDown() override { ui::Screen::main().setSize(screen_); }
  ui::Size screen_ = ui::Screen::main().size();
};

TEST_F(HandleImageTest, LongPicturesGoUpWholeAndTheOthersReducedAtQuarterQuality) {
  struct Case {
    double width;
    double height;
    double screenWidth;
    bool isLong;
    double factor;
  };
  const std::vector<Case> cases = {
      {400, 1000, 375, false, 1},  // the single-precision ratio lies just above 0.4
      {401, 1000, 375, false, 1},
      {399, 1000, 375, true, 1},
      {1000, 400, 375, true, 1},   // exactly 2.5
      {1000, 800, 375, false, 1},
      {3000, 2000, 375, false, 1280.0 / 3000},
      {3000, 2000, 320, false, 1136.0 / 3000},
      {2000, 3000, 414, false, 1280.0 / 3000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " on " << c.screenWidth);
    ui::Screen::main().setSize({c.screenWidth, 568});
    const auto picture = plain(c.width, c.height);
    EXPECT_EQ(HandleImage::isLongPicture(picture), c.isLong);
    const std::string data = HandleImage::handleImage(picture);
    ASSERT_FALSE(data.empty());
    if (c.isLong) {
      EXPECT_EQ(data, picture->jpegData(1.0));
      continue;
    }
    EXPECT_DOUBLE_EQ(HandleImage::calculateScaleByImage(picture), c.factor);
    const auto redrawn = HandleImage::handleImage(picture, c.factor);
    ASSERT_NE(redrawn, nullptr);
    EXPECT_EQ(data, redrawn->jpegData(0.33));
    EXPECT_NE(data, redrawn->jpegData(1.0));
    const auto sent = ui::Image::fromBytes(data);
    EXPECT_EQ(sent->pixelWidth(), static_cast<int>(c.width * c.factor));
    EXPECT_EQ(sent->pixelHeight(), static_cast<int>(c.height * c.factor));
  }
  EXPECT_TRUE(HandleImage::handleImage(nullptr).empty());
}

TEST_F(HandleImageTest, TheFactorNeverEnlargesAndRedrawsComeOutOnePixelPerPoint) {
  EXPECT_DOUBLE_EQ(HandleImage::calculateScaleByImage(plain(1280, 1280), 1280), 1);
  EXPECT_DOUBLE_EQ(HandleImage::calculateScaleByImage(plain(200, 2000), 1000), 0.5);
  EXPECT_DOUBLE_EQ(HandleImage::calculateScaleByImage(plain(50, 50), 1000), 1);

  // A picture of two pixels per point is redrawn at its size in points.
  const auto sharp = ui::Image::solidColor(ui::Color::rgb(1, 0, 0), {100, 60}, 2);
  const auto redrawn = HandleImage::handleImage(sharp, 0.3);
  EXPECT_EQ(redrawn->pixelWidth(), 30);
  EXPECT_EQ(redrawn->pixelHeight(), 18);
  const auto same = HandleImage::handleImage(sharp, 1);
  EXPECT_NE(same, sharp);
  EXPECT_EQ(same->pixelWidth(), 100);
}

TEST_F(HandleImageTest, ACanvasCropsFromTheShorterSideAndSmallPicturesComeBackAsTheyAre) {
  // 100 x 300 into 160 x 160: drawn 160 x 480 at y -160, so only the middle band shows.
  const auto tall = bands(100, 300);
  const auto cropped = HandleImage::image(tall, {160, 160});
  ASSERT_NE(cropped, tall);
  EXPECT_EQ(cropped->pixelWidth(), 160);
  EXPECT_EQ(cropped->pixelHeight(), 160);
  for (int y : {2, 80, 157}) EXPECT_EQ(cropped->pixelColor(80, y), ui::Color::rgb(0, 1, 0)) << y;

  // Landscape narrower than the canvas, portrait lower than it: unchanged.
  const auto small = plain(100, 80);
  EXPECT_EQ(HandleImage::image(small, {160, 160}), small);
  const auto lowPortrait = plain(60, 120);
  EXPECT_EQ(HandleImage::image(lowPortrait, {160, 160}), lowPortrait);
  EXPECT_EQ(HandleImage::image(nullptr, {160, 160}), nullptr);

  // A wide picture is scaled to the canvas height and centred sideways.
  const auto wide = HandleImage::image(plain(400, 200), {160, 160});
  EXPECT_EQ(wide->pixelWidth(), 160);
  EXPECT_EQ(wide->pixelHeight(), 160);
}

TEST_F(HandleImageTest, TheFillingCanvasEnlargesAndTheWidthLimitKeepsProportions) {
  // image2 always covers the canvas, also from a smaller picture.
  const auto filled = HandleImage::image2(bands(30, 90), {60, 60});
  ASSERT_NE(filled, nullptr);
  EXPECT_EQ(filled->pixelWidth(), 60);
  EXPECT_EQ(filled->pixelHeight(), 60);
  EXPECT_EQ(filled->pixelColor(30, 30), ui::Color::rgb(0, 1, 0));
  EXPECT_EQ(filled->pixelColor(30, 1), ui::Color::rgb(0, 1, 0));

  struct Case {
    double width;
    double height;
    int expectedWidth;
    int expectedHeight;
  };
  for (const Case& c : std::vector<Case>{{100, 400, 100, 400}, {400, 100, 200, 50}, {200, 30, 200, 30}}) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
    const auto picture = plain(c.width, c.height);
    const auto compressed = HandleImage::compressImage(picture, 200, 200);
    ASSERT_NE(compressed, nullptr);
    EXPECT_NE(compressed, picture);
    EXPECT_EQ(compressed->pixelWidth(), c.expectedWidth);
    EXPECT_EQ(compressed->pixelHeight(), c.expectedHeight);
  }
}

}  // namespace

}  // namespace handle_image_test
