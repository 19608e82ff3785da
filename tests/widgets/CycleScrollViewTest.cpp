/*
 * Drives a paged scroll view with swipes, taps and a clock that the test moves by hand. Setting
 * the page count builds the pages through the fetch callback, scrolling then reports the resting
 * page and the approach to the last page, and a positive duration adds a timer that turns the
 * pages. A Stage sets this up and collects the reports in vectors that the tests read back.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"
#include "widgets/CycleScrollView.h"

namespace cycle_scroll_view_test {

namespace {

using ui::Rect;

// Six introduction pages on a visible window.
struct Stage {
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  std::shared_ptr<CycleScrollView> pages;
  std::vector<int64_t> rested;
  std::vector<bool> lastPage;
  std::vector<int64_t> taps;
  // The default duration of 0 creates no timer, so the swipe tests can't be disturbed by a page
  // turning by itself.
  explicit Stage(double duration = 0) {
    window->makeKeyAndVisible();
    pages = std::make_shared<CycleScrollView>(Rect::make(0, 0, 320, 568), duration);
    pages->setFetchContentViewAtIndex([](int64_t) { return std::make_shared<ui::View>(Rect::make(0, 0, 320, 568)); });
    // These callbacks capture this, so a Stage must not be copied or moved once it is built.
    pages->setScrollerCurrentBlock([this](int64_t index) { rested.push_back(index); });
    pages->setLastPageViewShowBlock([this](bool shown) { lastPage.push_back(shown); });
    pages->setTapActionBlock([this](int64_t index) { taps.push_back(index); });
    window->addSubview(pages);
    // The count comes last because setting it builds the pages, and the content callback has to be
    // in place by then.
    pages->setTotalPagesCount([] { return 6; });
    window->layoutIfNeeded();
  }
  ~Stage() { window->setHidden(true); }
};

TEST(CycleScrollViewTest, SixPagesSideBySideAndTheInnerViewFollowsEverySide) {
  Stage stage;
  auto& view = *stage.pages;
  ASSERT_EQ(view.contentViews().size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(view.contentViews()[i]->frame().minX(), 320.0 * static_cast<double>(i));
  EXPECT_EQ(view.scrollView()->contentSize(), (ui::Size{6 * 320, 568}));
  EXPECT_EQ(view.scrollView()->autoresizingMask(), ui::AutoresizingMask::All);
  EXPECT_EQ(view.animationTimer(), nullptr);

  // A rebuild replaces the pages.
  stage.pages->setTotalPagesCount([] { return 2; });
  EXPECT_EQ(view.scrollView()->subviews().size(), 2u);
  stage.pages->setTotalPagesCount([] { return 0; });
  EXPECT_EQ(view.totalPageCount(), 0);
  // The count reads 0, yet the two views from the build before are still there.
  EXPECT_EQ(view.scrollView()->subviews().size(), 2u);  // a count of 0 builds nothing
}

TEST(CycleScrollViewTest, SwipesReportTheRestingPageAndTheLastPageApproach) {
  Stage stage;
  ui::TouchDriver touches(stage.window);
  for (int i = 0; i < 2; ++i) {
    // A quick drag of 260 to the left turns one page of 320; the wait lets the movement settle
    // before the next swipe starts.
    touches.drag({300, 300}, {40, 300}, 10, 0.2);
    touches.wait(1);
  }
  ASSERT_FALSE(stage.rested.empty());
  // The last report is compared, not the whole list, so the number of reports on the way stays
  // open.
  EXPECT_EQ(stage.rested.back(), 2);
  EXPECT_TRUE(stage.lastPage.empty());

  stage.pages->setPageIndex(4);
  // Page 4 starts at 4 * 320 = 1280.
  EXPECT_EQ(stage.pages->scrollView()->contentOffset().x, 1280);
  EXPECT_TRUE(stage.lastPage.empty());
  touches.drag({300, 300}, {40, 300}, 10, 0.2);
  touches.wait(1);
  EXPECT_EQ(stage.rested.back(), 5);
  // Every step past 1440 on the fifth page said NO.
  ASSERT_FALSE(stage.lastPage.empty());
  // 1440 is halfway between page 4 at 1280 and page 5 at 1600, that is 4.5 * 320.
  for (bool shown : stage.lastPage) EXPECT_FALSE(shown);
  // setPageIndex shows a page at once without a resting report.
  const size_t reports = stage.rested.size();
  stage.pages->setPageIndex(1);
  EXPECT_EQ(stage.pages->scrollView()->contentOffset().x, 320);
  EXPECT_EQ(stage.rested.size(), reports);

  touches.tap(*stage.pages->contentViews()[1]);
  EXPECT_EQ(stage.taps, (std::vector<int64_t>{0}));
}

TEST(CycleScrollViewTest, TimerAdvancesPausesOnDragAndEndsWithTheView) {
  Stage stage(2);
  auto timer = stage.pages->animationTimer();
  ASSERT_NE(timer, nullptr);
  test::clock().advance(1.9);
  EXPECT_EQ(stage.pages->scrollView()->contentOffset().x, 0);
  test::clock().advance(0.2);
  // The timer fires at 2 and the page slides. At 3.1 the slide is over and the next firing at 4 is
  // still ahead, so the offset is exactly one page.
  test::clock().advance(1);
  EXPECT_EQ(stage.pages->scrollView()->contentOffset().x, 320);

  // A finger on the pages parks the timer.
  ui::TouchDriver touches(stage.window);
  touches.down({200, 300});
  touches.move({180, 300});
  touches.move({160, 300});
  EXPECT_GT(timer->fireDate(), base::now() + 1000);
  touches.up({160, 300});
  // Lifting the finger restarts a full interval of 2 seconds from now and doesn't resume the old
  // one.
  EXPECT_NEAR(timer->fireDate(), base::now() + 2, 1e-6);

  std::weak_ptr<CycleScrollView> weak = stage.pages;
  stage.pages->removeFromSuperview();
  stage.pages.reset();
  // Nothing but the window and the Stage may own the view. A timer or callback holding it strongly
  // would keep the weak pointer alive here.
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(timer->isValid());
}

}  // namespace

}  // namespace cycle_scroll_view_test
