/*
 * Tests a progress bar through its stored value, its redraw requests and the shapes it computes
 * for drawing. shapesForRect turns bounds, border, padding and progress into an outline, a fill
 * and an optional inner outline, so most geometry is checked as plain numbers. One test also
 * paints the layer into an image and reads pixels, to confirm that the drawing follows those
 * shapes.
 */
#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "widgets/ProgressBarView.h"

namespace progress_bar_view_test {

namespace {

using ui::Rect;

// Draws at scale 2, so a position in points must be doubled to find its pixel.
std::shared_ptr<ui::Image> paint(ProgressBarView& bar) {
  auto context = ui::GraphicsContext::makeImageContext(bar.bounds().size, 2);
  bar.layer()->drawInContext(*context);
  return context->makeImage();
}

TEST(ProgressBarViewTest, ProgressIsClampedAndNotANumberIsFull) {
  struct Case {
    // Progress is stored in single precision: 0.1 comes back as the nearest float widened to
    // double, while 0.5 is exact in both.
    double in;
    double stored;
  } const cases[] = {{1.7, 1}, {-0.3, 0}, {std::numeric_limits<double>::quiet_NaN(), 1}, {0.5, 0.5},
                     {0.1, static_cast<double>(0.1f)}};
  auto bar = std::make_shared<ProgressBarView>(Rect::make(0, 0, 200, 13));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    // Clears the redraw flag left by construction or the previous case, so that the flag seen
    // below comes from setProgress.
    bar->layer()->displayIfNeeded();
    bar->setProgress(c.in);
    EXPECT_EQ(bar->progress(), c.stored);
    EXPECT_TRUE(bar->layer()->needsDisplay());
  }
}

TEST(ProgressBarViewTest, DefaultsAndWhatAsksForARedraw) {
  auto bar = std::make_shared<ProgressBarView>(Rect::make(0, 0, 100, 20));
  EXPECT_TRUE(bar->backgroundColor().isClear());
  EXPECT_EQ(bar->contentMode(), ui::ContentMode::Redraw);
  EXPECT_EQ(bar->barBorderWidth(), 2);
  EXPECT_EQ(bar->barBorderColor(), ui::Color::darkGray());
  EXPECT_EQ(bar->barFillColor(), ui::Color::darkGray());
  EXPECT_EQ(bar->barBackgroundColor(), ui::Color::whiteColor());
  EXPECT_EQ(bar->barInnerPadding(), 2);
  EXPECT_FALSE(bar->barInnerBorderColor().has_value());

  bar->layer()->displayIfNeeded();
  bar->setBarInnerPadding(5);
  bar->setBarBackgroundColor(ui::Color::redColor());
  // Changing the padding or the background colour does not ask for a redraw by itself; the new
  // values show when something else causes one.
  EXPECT_FALSE(bar->layer()->needsDisplay());
  bar->setBarFillColor(ui::Color::blueColor());
  EXPECT_TRUE(bar->layer()->needsDisplay());
  bar->layer()->displayIfNeeded();
  bar->setFrame(Rect::make(0, 0, 120, 20));
  EXPECT_TRUE(bar->layer()->needsDisplay());
}

TEST(ProgressBarViewTest, WithTheDefaultsTheFillIsTwelveHighFourBelowTheTop) {
  auto bar = std::make_shared<ProgressBarView>(Rect::make(0, 0, 100, 20));
  bar->setProgress(0.5);
  const auto shapes = bar->shapesForRect(bar->bounds());
  ASSERT_TRUE(shapes.outline.has_value());
  // The outline is inset by half its width of 2, so the stroke stays wholly inside the bounds.
  EXPECT_EQ(*shapes.outline, Rect::make(1, 1, 98, 18));
  EXPECT_EQ(shapes.fill.minY(), 4);
  EXPECT_EQ(shapes.fill.height(), 12);
  EXPECT_DOUBLE_EQ(shapes.fill.minX(), -0.15);
  // Border 2 and padding 2 on both sides leave 100 - 8 = 92 points, and half of that is 46.
  EXPECT_DOUBLE_EQ(shapes.fill.width(), 46);
}

TEST(ProgressBarViewTest, FillEndsSquareUntilAlmostFull) {
  auto bar = std::make_shared<ProgressBarView>(Rect::make(0, 0, 200, 13));
  bar->setBarBorderWidth(0);
  bar->setBarInnerPadding(0);
  bar->setBarFillColor(ui::Color::blueColor());
  bar->setBarBackgroundColor(ui::Color::redColor());
  bar->setProgress(0.5);
  auto shapes = bar->shapesForRect(bar->bounds());
  EXPECT_FALSE(shapes.outline.has_value());
  EXPECT_DOUBLE_EQ(shapes.fill.minX(), -0.15);
  // The fill is 200 × 0.5 = 100 wide but starts at -0.15, so it ends at 99.85.
  EXPECT_DOUBLE_EQ(shapes.fill.maxX(), 99.85);
  EXPECT_EQ(shapes.fillLeftRadius, 6.5);
  EXPECT_EQ(shapes.fillRightRadius, 0);

  // Painted: blue up to 99.85 with a square top-right corner, a round left end, red beyond.
  auto image = paint(*bar);
  EXPECT_NEAR(image->pixelColor(2 * 99, 2 * 6).blue, 1, 0.01);
  EXPECT_NEAR(image->pixelColor(2 * 99 + 1, 1).blue, 0.7, 0.1);  // corner pixel 99.5–100 at 70%
  EXPECT_NEAR(image->pixelColor(2 * 101, 2 * 6).red, 1, 0.01);
  EXPECT_LT(image->pixelColor(0, 0).alpha, 0.1);  // the round left end leaves the corner clear

  struct Case {
    double progress;
    double right;
  } const ends[] = {{0.97, 0}, {0.98, 6.5}, {1, 6.5}};
  for (const auto& c : ends) {
    SCOPED_TRACE(c.progress);
    bar->setProgress(c.progress);
    // The right end turns round somewhere above 0.97 and no later than 0.98, with half the height,
    // 13 / 2 = 6.5, as its radius.
    EXPECT_EQ(bar->shapesForRect(bar->bounds()).fillRightRadius, c.right);
  }
}

TEST(ProgressBarViewTest, InnerOutlineIsAtLeastACircleAtZero) {
  auto bar = std::make_shared<ProgressBarView>(Rect::make(0, 0, 200, 20));
  bar->setBarInnerBorderColor(ui::Color::greenColor());
  bar->setBarInnerBorderWidth(2);
  bar->setProgress(0);
  const auto shapes = bar->shapesForRect(bar->bounds());
  ASSERT_TRUE(shapes.innerOutline.has_value());
  // Working rectangle: inset 2 (outline) + 2 (padding) = (4, 4, 192, 12); inner: inset 1 more.
  EXPECT_EQ(*shapes.innerOutline, Rect::make(5, 5, 10, 10));
  // The inner border takes 2 more points on each side, leaving a height of 12 - 4 = 8. At zero
  // progress the width does not fall below that height.
  EXPECT_EQ(shapes.fill, Rect::make(-0.15, 6, 8, 8));
  bar->setProgress(0.5);
  // The inner outline's full width is 192 - 2 = 190, so half progress gives 95.
  EXPECT_EQ(bar->shapesForRect(bar->bounds()).innerOutline->width(), 95);
}

}  // namespace

}  // namespace progress_bar_view_test
