/*
 * Checks how pictures are looked up by name, encoded and decoded, drawn stretched, tinted and cut
 * to size. The tests paint small images whose pixels are known beforehand, run one operation on
 * them and read single pixels back. Sizes are given in points and pixels are points times the
 * scale, so many checks compare a point size with a pixel size. The lookup tests share a fixture
 * that points an environment variable at a temporary resources folder, which has to be done before
 * a picture is asked for by name.
 */
#include "ui/Image.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "support/TestEnvironment.h"
#include "ui/GraphicsContext.h"

namespace image_test {

namespace {

using ui::Color;
using ui::Image;
using ui::Rect;

// An image of vertical bands of colour, each `band` pixels wide, at a scale.
std::shared_ptr<Image> bands(const std::vector<Color>& colors, int band, int height, double scale) {
  // The context takes its size in points, so the pixel sizes are divided by the scale. Three bands
  // of 16 pixels at scale 2 make a canvas of 24 points, which is 48 pixels wide.
  auto context = ui::GraphicsContext::makeImageContext({double(band) * colors.size() / scale, height / scale}, scale);
  for (size_t i = 0; i < colors.size(); ++i) {
    context->setFillColor(colors[i]);
    // Band i starts at pixel i * band. At 16 pixels and scale 2, band 1 starts at 8 points and is
    // 8 points wide, so it covers pixels 16 to 31 with no blended edge.
    context->fillRect(Rect::make(double(i) * band / scale, 0, band / scale, height / scale));
  }
  return context->makeImage();
}

// Coordinates are pixels, not points, so callers multiply by the scale themselves. The default
// tolerance leaves room for rounding to 8-bit channels, where one step is about 0.004. The trace
// puts the pixel into the message when one of the four channels is off.
void expectColor(const Image& image, int x, int y, Color expected, double tolerance = 0.01) {
  SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
  Color actual = image.pixelColor(x, y);
  EXPECT_NEAR(actual.red, expected.red, tolerance);
  EXPECT_NEAR(actual.green, expected.green, tolerance);
  EXPECT_NEAR(actual.blue, expected.blue, tolerance);
  EXPECT_NEAR(actual.alpha, expected.alpha, tolerance);
}

class ImageResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = test::temporaryHome() / "resources";
    std::filesystem::create_directories(folder_ / "icons");
    // The last argument replaces a value that is already set, so each test looks in its own folder
    // setting even after another test has set the variable.
    setenv("ZORVI_RESOURCES", folder_.c_str(), 1);
  }
  // The picture is square and has scale 1, so `pixels` is its real side whatever scale the file
  // name claims. A failed ASSERT here leaves only this helper; the calling test records the
  // failure and goes on.
  void write(const std::string& name, Color color, int pixels) {
    auto image = Image::solidColor(color, {double(pixels), double(pixels)}, 1);
    ASSERT_TRUE(base::writeFileAtomically(folder_ / name, image->pngData()));
  }
  std::filesystem::path folder_;
};

TEST_F(ImageResourcesTest, NamedPrefersTheDoubleScaleFile) {
  // The two files differ in colour, so the colour that comes back tells which one was picked. Size
  // alone could not: 10 pixels at scale 1 and 20 pixels at scale 2 are both 10 points.
  write("both.png", Color::redColor(), 10);
  write("both@2x.png", Color::blueColor(), 20);
  write("plain.png", Color::redColor(), 12);
  write("triple@3x.png", Color::greenColor(), 30);
  write("icons/badge@2x.png", Color::blueColor(), 8);
  struct Case {
    const char* name;
    ui::Size size;
    double scale;
    Color color;
  };
  // The expected size is the file's pixels divided by the scale in its name: 30 pixels at 3x give
  // 10 points, and 8 pixels at 2x give 4. Asking for "both.png" by its full name still has to give
  // the 2x file.
  const std::vector<Case> cases = {
      {"both", {10, 10}, 2, Color::blueColor()},
      {"both.png", {10, 10}, 2, Color::blueColor()},
      {"both@2x.png", {10, 10}, 2, Color::blueColor()},
      {"plain", {12, 12}, 1, Color::redColor()},
      {"triple", {10, 10}, 3, Color::greenColor()},
      {"icons/badge", {4, 4}, 2, Color::blueColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = Image::named(c.name);
    ASSERT_FALSE(image->isEmpty());
    EXPECT_EQ(image->size(), c.size);
    EXPECT_EQ(image->scale(), c.scale);
    expectColor(*image, 0, 0, c.color);
  }
  // Kept by name.
  EXPECT_EQ(Image::named("both"), Image::named("both"));
}

TEST_F(ImageResourcesTest, MissingOrUnreadablePicturesAreEmpty) {
  ASSERT_TRUE(base::writeFileAtomically(folder_ / "broken.png", "not a picture"));
  // This file does exist, so "icons/../outside" leads to a readable picture. An empty result for
  // that name therefore means the path itself was refused, not that nothing was there.
  write("outside.png", Color::redColor(), 4);
  for (const char* name : {"missing", "missing.png", "", "broken", "icons/../outside", "/etc/passwd"}) {
    SCOPED_TRACE(name);
    auto image = Image::named(name);
    // Failure is reported as an empty image, never as a null pointer in these cases, so the lines
    // below can dereference the result.
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isEmpty());
    EXPECT_EQ(image->size(), (ui::Size{0, 0}));
  }
  EXPECT_TRUE(Image::fromFile(folder_ / "nothing.png")->isEmpty());
  // The bytes begin like a PNG file but hold no picture, so a check of the first bytes alone would
  // not be enough to pass.
  EXPECT_TRUE(Image::fromBytes("\x89PNG garbage")->isEmpty());
  EXPECT_TRUE(Image::empty()->pngData().empty());
  EXPECT_TRUE(Image::empty()->jpegData(0.8).empty());
}

TEST(ImageTest, PngRoundTripKeepsEveryPixel) {
  auto original = bands({Color::redColor(), Color::clear(), Color::rgb(0, 0, 1, 0.5), Color::white(0.3)}, 3, 5, 1);
  std::string png = original->pngData();
  // The first byte of a PNG file is not a letter; the format's name is in bytes 1 to 3.
  ASSERT_EQ(png.substr(1, 3), "PNG");
  // The scale is given by the caller and only changes the size in points: the same 12 x 5 pixels
  // become 6 x 2.5 points at scale 2.
  auto decoded = Image::fromBytes(png, 2);
  ASSERT_EQ(decoded->pixelWidth(), 12);
  ASSERT_EQ(decoded->pixelHeight(), 5);
  EXPECT_EQ(decoded->size(), (ui::Size{6, 2.5}));
  // The bands are vertical, so one row is enough to meet each colour. Comparing descriptions
  // checks that half-transparent blue and full transparency come back as they were painted.
  for (int x = 0; x < 12; ++x) {
    Color a = original->pixelColor(x, 2), b = decoded->pixelColor(x, 2);
    EXPECT_EQ(a.description(), b.description()) << "column " << x;
  }
}

TEST(ImageTest, JpegRoundTripIsCloseAndQualityMatters) {
  auto original = bands({Color::redColor(), Color::greenColor(), Color::clear()}, 16, 16, 2);
  auto decoded = Image::fromBytes(original->jpegData(0.95), 2);
  ASSERT_EQ(decoded->pixelWidth(), 48);
  ASSERT_EQ(decoded->pixelHeight(), 16);
  // The samples are the middles of the 16-pixel bands. JPEG is lossy and smears colours near an
  // edge, which is also why the tolerance is wider than usual.
  expectColor(*decoded, 8, 8, Color::redColor(), 0.06);
  expectColor(*decoded, 24, 8, Color::greenColor(), 0.06);
  expectColor(*decoded, 40, 8, Color::whiteColor(), 0.06);  // transparency goes onto white

  // A busy picture compresses smaller at a low quality.
  auto context = ui::GraphicsContext::makeImageContext({64, 64}, 1);
  // Overlapping bars with changing hue, brightness and width leave much detail for the encoder to
  // drop. As 37 is odd, i * 37 % 64 gives a different top for each bar: bar 1 starts at row 37 and
  // bar 2 at row 10, and both reach down to row 63.
  for (int i = 0; i < 64; ++i) {
    context->setFillColor(Color::hsb(i / 64.0, 1, (i % 7) / 7.0));
    context->fillRect(Rect::make(i, (i * 37) % 64, 1 + i % 5, 64 - (i * 37) % 64));
  }
  auto busy = context->makeImage();
  EXPECT_LT(busy->jpegData(0.1).size(), busy->jpegData(1.0).size());
  // These two bytes are the marker that opens a JPEG file.
  EXPECT_EQ(busy->jpegData(0.5).substr(0, 2), "\xFF\xD8");
}

TEST(ImageTest, StretchableImageKeepsItsCapsWhenPaintedLarger) {
  // 21 columns at scale 1: 10 red, 1 green, 10 blue; stretched from the middle column.
  std::vector<Color> columns(10, Color::redColor());
  columns.push_back(Color::greenColor());
  columns.insert(columns.end(), 10, Color::blueColor());
  struct Case {
    const char* name;
    std::shared_ptr<Image> image;
    double scale;  // of the canvas
  };
  auto source = bands(columns, 1, 4, 1);
  auto sourceAt2x = bands(columns, 2, 8, 2);  // the same picture in points, twice the pixels
  // A left cap of 10 leaves one column to stretch, and the right cap gets the rest: 21 - 10 - 1 =
  // 10. Insets of 10 on both sides name the same green column. They are points, so the 2x source
  // needs the same numbers as the 1x one.
  const std::vector<Case> cases = {
      {"stretchable at 1x", source->stretchable(10, 0), 1},
      {"stretchable on a 2x canvas", source->stretchable(10, 0), 2},
      {"resizable 2x image", sourceAt2x->resizable({0, 10, 0, 10}), 2},
      {"tiled middle", source->resizable({0, 10, 0, 10}, ui::ImageResizingMode::Tile), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.image->isStretchable());
    auto context = ui::GraphicsContext::makeImageContext({100, 30}, c.scale);
    context->drawImage(*c.image, Rect::make(0, 0, 100, 30));
    auto painted = context->makeImage();
    const double s = c.scale;
    // Caps keep their 10 points; the middle fills the rest.
    for (double x : {0.5, 5.0, 9.5}) expectColor(*painted, int(x * s), int(15 * s), Color::redColor());
    // On a canvas 100 points wide the middle runs from 10 to 90. The outer samples touch its ends:
    // 89.5 at scale 2 is pixel 179, the last green one before blue starts at 180.
    for (double x : {10.5, 50.0, 89.5}) expectColor(*painted, int(x * s), int(15 * s), Color::greenColor());
    for (double x : {90.5, 95.0, 99.5}) expectColor(*painted, int(x * s), int(15 * s), Color::blueColor());
  }

  // Smaller than its caps, the caps share the width and the middle goes.
  auto context = ui::GraphicsContext::makeImageContext({10, 4}, 1);
  // The two caps want 20 points and get 10. An equal share puts the join at pixel 5, so pixels 2
  // and 7 lie well inside the red and the blue half.
  context->drawImage(*source->stretchable(10, 0), Rect::make(0, 0, 10, 4));
  auto small = context->makeImage();
  expectColor(*small, 2, 2, Color::redColor());
  expectColor(*small, 7, 2, Color::blueColor());

  // The caps of the one-point middle rule.
  auto capped = source->stretchable(10, 2);
  // The insets run top, left, bottom, right. The image is 4 points high, so a top cap of 2 and one
  // stretched row leave 1 for the bottom.
  EXPECT_EQ(capped->capInsets(), (ui::EdgeInsets{2, 10, 1, 10}));
  EXPECT_EQ(capped->leftCapWidth(), 10);
  EXPECT_EQ(capped->topCapHeight(), 2);
  // Making a stretchable image returns a new one and leaves the source as it was.
  EXPECT_FALSE(source->isStretchable());
}

TEST(ImageTest, TintKeepsTheImagesTransparency) {
  // Opaque white, half-transparent grey, fully transparent.
  auto source = bands({Color::whiteColor(), Color::white(0.5, 0.5), Color::clear()}, 4, 4, 2);
  struct Case {
    ui::BlendMode mode;
    Color opaque;
    Color half;
  };
  // The half-transparent numbers follow from laying the image over solid red and then giving the
  // result the image's own alpha. Multiply gives red 0.5 * 1 + 0.5 * 0.5 = 0.75; Normal also lets
  // the grey into green and blue, 0.5 * 0.5 = 0.25. DestinationIn takes only the alpha and keeps
  // the red pure.
  const std::vector<Case> cases = {
      {ui::BlendMode::DestinationIn, Color::rgb(1, 0, 0), Color::rgb(1, 0, 0, 0.5)},
      {ui::BlendMode::Multiply, Color::rgb(1, 0, 0), Color::rgb(0.75, 0, 0, 0.5)},
      {ui::BlendMode::Normal, Color::whiteColor(), Color::rgb(0.75, 0.25, 0.25, 0.5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    auto tinted = source->tinted(Color::redColor(), c.mode);
    EXPECT_EQ(tinted->size(), source->size());
    EXPECT_EQ(tinted->scale(), 2);
    // Bands are 4 pixels wide, so columns 1, 5 and 9 each fall in a different one.
    expectColor(*tinted, 1, 1, c.opaque, 0.02);
    expectColor(*tinted, 5, 1, c.half, 0.02);
    EXPECT_EQ(tinted->pixelColor(9, 1).alpha, 0);
  }
}

TEST(ImageTest, ScaledCroppedAndAspectFilled) {
  auto source = bands({Color::redColor(), Color::greenColor(), Color::blueColor()}, 20, 20, 2);  // 30 x 10 points
  ASSERT_EQ(source->size(), (ui::Size{30, 10}));
  struct Case {
    const char* name;
    std::shared_ptr<Image> image;
    ui::Size size;
    Color left;
    Color right;
  };
  // The source bands are 10 points each. The crop at 25,5 is cut to the 5 x 5 points that lie
  // inside 30 x 10. Filling 10 x 10 needs no scaling, so only the middle 10 points remain, all
  // green. Filling 60 x 10 doubles the picture and trims its height, so both end colours stay.
  // Fitting into 15 x 15 halves it to 15 x 5.
  const std::vector<Case> cases = {
      {"scaled", source->scaledToSize({15, 5}), {15, 5}, Color::redColor(), Color::blueColor()},
      {"cropped", source->cropped(Rect::make(10, 0, 10, 10)), {10, 10}, Color::greenColor(), Color::greenColor()},
      {"cropped past the edge", source->cropped(Rect::make(25, 5, 20, 20)), {5, 5}, Color::blueColor(), Color::blueColor()},
      {"aspect fill keeps the middle", source->aspectFill({10, 10}), {10, 10}, Color::greenColor(), Color::greenColor()},
      {"aspect fill wider", source->aspectFill({60, 10}), {60, 10}, Color::redColor(), Color::blueColor()},
      {"aspect fit", source->aspectFit({15, 15}), {15, 5}, Color::redColor(), Color::blueColor()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.image->size(), c.size);
    EXPECT_EQ(c.image->scale(), 2);
    // Sampling one pixel in from each side keeps clear of edge pixels that resampling may have
    // blended.
    expectColor(*c.image, 1, c.image->pixelHeight() / 2, c.left);
    expectColor(*c.image, c.image->pixelWidth() - 2, c.image->pixelHeight() / 2, c.right);
  }
  // The crop starts at 40, past the 30-point width, so nothing overlaps.
  EXPECT_TRUE(source->cropped(Rect::make(40, 0, 5, 5))->isEmpty());
  EXPECT_EQ(source->withScale(1)->size(), (ui::Size{60, 20}));
}

TEST(ImageTest, SolidColorAndFilesWithScaleInTheirNames) {
  auto solid = Image::solidColor(Color::rgb(0, 0.5, 1, 0.5), {3, 2}, 2);
  EXPECT_EQ(solid->pixelWidth(), 6);
  EXPECT_EQ(solid->pixelHeight(), 4);
  // 3 x 2 points at scale 2 are 6 x 4 pixels, so 5,3 is the last pixel and column 6 the first one
  // outside.
  expectColor(*solid, 5, 3, Color::rgb(0, 0.5, 1, 0.5));
  EXPECT_EQ(solid->pixelColor(6, 0), Color::clear());  // outside
  EXPECT_TRUE(Image::solidColor(Color::redColor(), {0, 5})->isEmpty());

  auto path = test::temporaryHome() / "photo@2x.png";
  ASSERT_TRUE(base::writeFileAtomically(path, solid->pngData()));
  // No scale is passed here; the "@2x" in the file name has to supply it, which turns 6 x 4 pixels
  // back into 3 x 2 points.
  auto loaded = Image::fromFile(path);
  EXPECT_EQ(loaded->scale(), 2);
  EXPECT_EQ(loaded->size(), (ui::Size{3, 2}));
}

}  // namespace

}  // namespace image_test
