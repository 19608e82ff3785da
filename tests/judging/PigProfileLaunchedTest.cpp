// The teammate profile as 夜雨 meets it in the program launched on the stand-ins: from the gag
// wall of the discovery tab, its 猪形象 button opens her own pig, 夜雨星辰, which has three tags.
// Each tag place shows its mark on the pig and its line only with a word to point at.

#include <string>

#include <gtest/gtest.h>

#include "judging/feed/OtherMPigView.h"
#include "judging/profile/OthersPigInfoViewController.h"
#include "judging/profile/PigView.h"
#include "support/app/LaunchedApp.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace pig_profile_launched_test {

namespace {

using test::LaunchedApp;

TEST(PigProfileLaunchedTest, ATagPlaceWithoutAWordShowsNoMarkAndNoLine) {
  LaunchedApp::Options options;
  options.user = test::demoUserB();
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(1));
  ASSERT_TRUE(app.tapText("吐槽墙"));
  // 猪形象, the picture button left of the information button in the top bar.
  const ui::Size screen = ui::Screen::main().bounds().size;
  app.tap(ui::Point{screen.width - 78, 42});
  auto* profile = app.frontmostAs<OthersPigInfoViewController>();
  ASSERT_NE(profile, nullptr);
  // The answer shows a second after it came.
  ASSERT_TRUE(app.waitUntil([&] {
    if (LaunchedApp::showsText("夜雨星辰")) return true;
    app.wait(0.5);
    return false;
  }));

  const PigView& page = *profile->pigView()->pigMainView();
  ASSERT_EQ(page.tagViews().size(), 4u);
  ASSERT_EQ(page.tagMarks().size(), 4u);
  ASSERT_EQ(page.tagLines().size(), 4u);
  // 挂机, 送人头 and 喷子 in the first three places; the bottom right one has none.
  for (size_t place = 0; place < 4; ++place) {
    SCOPED_TRACE("tag place " + std::to_string(place));
    const bool worded = place < 3;
    EXPECT_EQ(page.tagViews()[place]->text().empty(), !worded);
    EXPECT_EQ(LaunchedApp::isVisible(*page.tagMarks()[place]), worded);
    EXPECT_EQ(LaunchedApp::isVisible(*page.tagLines()[place]), worded);
  }
}

}  // namespace

}  // namespace pig_profile_launched_test
