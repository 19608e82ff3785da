// The group activity gauge as a member sees it at the top of the group's chat: water up to the
// share of members who signed in, over the grey of the empty gauge.
#include <gtest/gtest.h>

#include <cmath>

#include "render/Snapshot.h"
#include "support/app/LaunchedApp.h"
#include "support/app/VisibleViews.h"
#include "ui/Image.h"
#include "widgets/CCProgressView.h"

namespace {

double distance(const ui::Color& a, const ui::Color& b) {
  return std::abs(a.red - b.red) + std::abs(a.green - b.green) + std::abs(a.blue - b.blue);
}

}  // namespace

TEST(ActivityGaugeLaunchedTest, TheGroupChatsGaugeShowsWaterUpToTheShareOfMembersSignedIn) {
  test::LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText("周末开黑群"));

  const auto gauges = test::visibleViewsOfKind<CCProgressView>(app);
  ASSERT_EQ(gauges.size(), 1u);
  const CCProgressView& gauge = *gauges.front();
  // 晨风 alone of the group's five members is signed in: a fifth, blue water.
  const double height = gauge.bounds().height();
  ASSERT_NEAR(gauge.currentLinePointY(), 0.8 * height, 0.01);
  const ui::Color water = ui::Color::rgb255(33, 159, 255);
  ASSERT_EQ(gauge.currentWaterColor(), water);

  const auto picture = render::renderToImage(*gauge.layer(), 2);
  ASSERT_TRUE(picture);
  const int middle = picture->pixelWidth() / 2;
  // Below the level line (and the wave's few points) the gauge is water; above it, the grey
  // of the empty gauge.
  EXPECT_LT(distance(picture->pixelColor(middle, static_cast<int>(picture->pixelHeight() * 0.93)), water), 0.1);
  EXPECT_GT(distance(picture->pixelColor(middle, static_cast<int>(picture->pixelHeight() * 0.4)), water), 0.5);
}
