// The banner's page dots show on a picture of the dots' own colour: a ring of white keeps the
// current dot apart from a banner as blue as it.

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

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

// Around the white ring a dark one: every dot stands apart from the banner whether the picture
// is of the dots' colour, as light as the ring or dark, at the scale of a phone-sized window too.
TEST(BannerDotsPaintTest, EveryDotStandsApartFromLightAndDarkPictures) {
  const ui::Color blue = ui::Color::rgb255(33, 159, 255);
  struct Case {
    const char* what;
    ui::Color picture;
    double scale;
  };
  const Case cases[] = {{"blue", blue, 2}, {"blue at 1x", blue, 1}, {"white", ui::Color::whiteColor(), 2},
                        {"light grey", ui::Color::lightGray(), 1}, {"dark", ui::Color::rgb255(20, 20, 40), 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto banner = std::make_shared<ui::BannerScrollView>(Rect::make(0, 0, 320, 160));
    banner->setCurrentPageDotColor(blue);
    banner->setImageLoader([&c](ui::ImageView& view, const std::string&) {
      view.setImage(ui::Image::solidColor(c.picture, {320, 160}, 2));
    });
    banner->setImageURLStringsGroup({"http://127.0.0.1/a", "http://127.0.0.1/b", "http://127.0.0.1/c"});
    banner->layoutIfNeeded();
    const auto shot = render::renderToImage(*banner->layer(), c.scale);
    const auto pixel = [&](double x, double y) {
      return shot->pixelColor(static_cast<int>(x * c.scale), static_cast<int>(y * c.scale));
    };
    const auto brightness = [](ui::Color color) { return (color.red + color.green + color.blue) / 3; };
    for (const auto& indicator : banner->pageControl()->indicators()) {
      const Rect dot = indicator->convertRectToView(indicator->bounds(), banner.get());
      const double picture = brightness(pixel(dot.minX() - 3, dot.midY()));
      // The edge of the dot (its rings) against the picture beside it, on the left and the right.
      for (const auto& [ring, outside] : {std::pair{dot.minX() + 0.5, dot.minX() - 0.5},
                                          std::pair{dot.maxX() - 0.5, dot.maxX() + 0.5}}) {
        const double light = brightness(pixel(ring, dot.midY()));
        const double dark = brightness(pixel(outside, dot.midY()));
        EXPECT_GT(light - dark, 0.3) << "the white ring against its outline at " << ring;
        EXPECT_GT(std::max(std::abs(light - picture), std::abs(dark - picture)), 0.3)
            << "the dot's edge against the picture at " << ring;
      }
    }
  }
}

}  // namespace

}  // namespace banner_dots_paint_test
