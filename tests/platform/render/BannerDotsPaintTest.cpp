// The banner's page dots show on a picture of the dots' own colour: a ring of white keeps the
// current dot apart from a banner as blue as it.

#include <memory>

#include <gtest/gtest.h>

#include "render/Snapshot.h"
#include "ui/BannerScrollView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"

namespace banner_dots_paint_test {

namespace {

using ui::Rect;

TEST(BannerDotsPaintTest, TheCurrentDotShowsOnABannerOfItsOwnColour) {
  const ui::Color blue = ui::Color::rgb255(33, 159, 255);
  auto banner = std::make_shared<ui::BannerScrollView>(Rect::make(0, 0, 320, 160));
  banner->setCurrentPageDotColor(blue);
  banner->setImageLoader([blue](ui::ImageView& view, const std::string&) {
    view.setImage(ui::Image::solidColor(blue, {320, 160}, 2));
  });
  banner->setImageURLStringsGroup({"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/c"});
  banner->layoutIfNeeded();
  const auto& dots = banner->pageControl()->indicators();
  ASSERT_EQ(dots.size(), 3u);
  const Rect dot = dots[0]->convertRectToView(dots[0]->bounds(), banner.get());

  const auto shot = render::renderToImage(*banner->layer());
  const auto pixel = [&](double x, double y) { return shot->pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2)); };
  // Its ring, left and right of its middle, is light; its middle is its colour; beside it the banner.
  for (const double x : {dot.minX() + 0.5, dot.maxX() - 0.5}) {
    const ui::Color ring = pixel(x, dot.midY());
    EXPECT_GT(ring.red, 0.8) << x;
    EXPECT_GT(ring.green, 0.8) << x;
  }
  EXPECT_NEAR(pixel(dot.midX(), dot.midY()).red, blue.red, 0.02);
  EXPECT_NEAR(pixel(dot.minX() - 3, dot.midY()).red, blue.red, 0.02);
}

}  // namespace

}  // namespace banner_dots_paint_test
