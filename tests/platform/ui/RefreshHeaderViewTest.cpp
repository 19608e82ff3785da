#include "ui/RefreshHeaderView.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Date.h"
#include "base/Clock.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/Window.h"

namespace refresh_header_view_test {

namespace {

using ui::Point;
using ui::Rect;
using ui::RefreshHeaderState;
using ui::RefreshHeaderView;
using ui::ScrollView;
using ui::View;

struct Recorder : ui::RefreshHeaderViewDelegate, ui::ScrollViewDelegate {
  int triggers = 0;
  int scrolls = 0;
  void refreshHeaderDidTriggerRefresh(RefreshHeaderView&) override { ++triggers; }
  void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
};

// A full-screen list with its own delegate, and a header added to it.
struct Fixture {
  std::shared_ptr<View> root = std::make_shared<View>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<ScrollView> scroll = std::make_shared<ScrollView>(Rect::make(0, 0, 320, 568));
  std::shared_ptr<RefreshHeaderView> header = std::make_shared<RefreshHeaderView>();
  ui::TouchDriver driver{root};
  Recorder recorder;
  Fixture() {
    root->addSubview(scroll);
    scroll->setContentSize({320, 2000});
    scroll->setDelegate(&recorder);
    header->attachTo(*scroll);
    header->setDelegate(&recorder);
  }
  // Pulls down by `distance` points of finger travel and lets go.
  void pull(double distance) {
    driver.drag({160, 100}, {160, 100 + distance}, 10, 0.5);
    driver.wait(1.0);
  }
};

TEST(RefreshHeaderViewTest, PullPastTheThresholdAndReleaseLoadsUntilEndRefreshing) {
  Fixture f;
  EXPECT_EQ(f.header->frame(), Rect::make(0, -RefreshHeaderView::kHeight, 320, RefreshHeaderView::kHeight));

  // Finger still down past the threshold: "release to refresh".
  f.driver.down({160, 100});
  for (int i = 1; i <= 10; ++i) {
    f.driver.move({160, 100.0 + 30 * i});
    f.driver.wait(0.03);
  }
  EXPECT_EQ(f.header->state(), RefreshHeaderState::Pulling);
  EXPECT_EQ(f.header->statusLabel()->text(), "松开即可刷新");
  f.driver.up({160, 400});
  f.driver.wait(1.0);

  EXPECT_EQ(f.header->state(), RefreshHeaderState::Loading);
  EXPECT_EQ(f.recorder.triggers, 1);
  EXPECT_GT(f.recorder.scrolls, 0);  // the list's own delegate still hears everything
  EXPECT_EQ(f.scroll->contentInset().top, RefreshHeaderView::kTriggerHeight);
  // The header stays in sight: the list rests with the header's room open.
  EXPECT_EQ(f.scroll->contentOffset().y, -RefreshHeaderView::kTriggerHeight);
  EXPECT_TRUE(f.header->activityView()->isAnimating());
  EXPECT_FALSE(f.header->lastUpdatedDate());

  // A second pull while loading does not trigger again.
  f.pull(300);
  EXPECT_EQ(f.recorder.triggers, 1);

  const double ended = base::now();
  f.header->endRefreshing();
  EXPECT_EQ(f.header->state(), RefreshHeaderState::Normal);
  EXPECT_EQ(f.scroll->contentInset().top, 0);
  f.driver.wait(ScrollView::kScrollAnimationDuration / 2);
  EXPECT_LT(f.scroll->contentOffset().y, 0);
  EXPECT_GT(f.scroll->contentOffset().y, -RefreshHeaderView::kTriggerHeight);
  f.driver.wait(ScrollView::kScrollAnimationDuration);
  EXPECT_EQ(f.scroll->contentOffset().y, 0);
  EXPECT_EQ(f.header->lastUpdatedDate(), ended);
  EXPECT_EQ(f.header->lastUpdatedLabel()->text(),
            "最后更新: " + base::formatDate(ended, RefreshHeaderView::kDateFormat));
}

TEST(RefreshHeaderViewTest, ShortPullsAndOtherInsetsAndDetaching) {
  {
    SCOPED_TRACE("a pull short of the threshold springs back without loading");
    Fixture f;
    f.pull(60);
    EXPECT_EQ(f.header->state(), RefreshHeaderState::Normal);
    EXPECT_EQ(f.recorder.triggers, 0);
    EXPECT_EQ(f.scroll->contentInset().top, 0);
  }
  {
    SCOPED_TRACE("an inset of the list's own is kept and given back");
    Fixture f;
    f.scroll->setContentInset({64, 0, 49, 0});
    f.scroll->setContentOffset({0, -64});
    f.pull(300);
    ASSERT_EQ(f.header->state(), RefreshHeaderState::Loading);
    EXPECT_EQ(f.scroll->contentInset(), (ui::EdgeInsets{64 + RefreshHeaderView::kTriggerHeight, 0, 49, 0}));
    EXPECT_EQ(f.scroll->contentOffset().y, -64 - RefreshHeaderView::kTriggerHeight);
    f.header->endRefreshing();
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentInset(), (ui::EdgeInsets{64, 0, 49, 0}));
    EXPECT_EQ(f.scroll->contentOffset().y, -64);
  }
  {
    SCOPED_TRACE("ending at once from the trigger still settles at the top");
    Fixture f;
    f.header->setRefreshAction([&] { f.header->endRefreshing(); });
    f.pull(300);
    EXPECT_EQ(f.recorder.triggers, 1);
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentOffset().y, 0);
    EXPECT_EQ(f.scroll->contentInset().top, 0);
  }
  {
    SCOPED_TRACE("a header taken off the list no longer follows it");
    Fixture f;
    f.header->removeFromSuperview();
    EXPECT_EQ(f.header->scrollView(), nullptr);
    f.pull(300);
    EXPECT_EQ(f.recorder.triggers, 0);
    EXPECT_EQ(f.scroll->contentInset().top, 0);
  }
}

TEST(RefreshHeaderViewTest, BeginRefreshingShowsTheHeaderAndTriggers) {
  Fixture f;
  f.header->beginRefreshing();
  f.driver.wait(1);
  EXPECT_EQ(f.recorder.triggers, 1);
  EXPECT_EQ(f.scroll->contentOffset().y, -RefreshHeaderView::kTriggerHeight);
  f.header->beginRefreshing();
  f.driver.wait(1);
  EXPECT_EQ(f.recorder.triggers, 1);
}

// A load that ends before the slide down to the loading header has moved sends the list back to
// its top, at once or halfway down; the slide never carries on past the end.
TEST(RefreshHeaderViewTest, ALoadEndedWhileTheHeaderSlidesDownSendsTheListBackToItsTop) {
  for (const double after : {0.0, 0.1}) {
    SCOPED_TRACE(after);
    Fixture f;
    f.header->beginRefreshing();
    if (after > 0) f.driver.wait(after);
    f.header->endRefreshing();
    f.driver.wait(1);
    EXPECT_EQ(f.scroll->contentOffset().y, 0) << "the header stayed open";
    EXPECT_EQ(f.scroll->contentInset().top, 0);
  }
}

TEST(RefreshHeaderViewTest, AnAlphaFollowingHeaderShowsAsMuchAsTheListIsPulled) {
  Fixture f;
  f.header->setAlphaFollowsPull(true);
  EXPECT_EQ(f.header->alpha(), 0) << "clear at rest";
  const auto pulled = [&f] { return -(f.scroll->contentOffset().y + f.scroll->contentInset().top); };

  // Finger held down at growing distances: the header is as opaque as the pulled share of its height.
  f.driver.down({160, 100});
  double finger = 100;
  bool sawPartly = false;
  for (const double step : {10.0, 20.0, 30.0, 60.0, 120.0}) {
    finger += step;
    f.driver.move({160, finger});
    f.driver.wait(0.03);
    SCOPED_TRACE("finger at " + std::to_string(finger) + ", pulled " + std::to_string(pulled()));
    EXPECT_GT(pulled(), 0);
    EXPECT_DOUBLE_EQ(f.header->alpha(), std::min(1.0, pulled() / RefreshHeaderView::kHeight));
    if (f.header->alpha() > 0 && f.header->alpha() < 1) sawPartly = true;
  }
  EXPECT_TRUE(sawPartly) << "a short pull shows the header only partly";
  EXPECT_EQ(f.header->alpha(), 1);
  f.driver.up({160, finger});
  f.driver.wait(1.0);
  ASSERT_EQ(f.header->state(), RefreshHeaderState::Loading);
  EXPECT_EQ(f.header->alpha(), 1) << "fully shown while loading";

  f.header->endRefreshing();
  f.driver.wait(1.0);
  EXPECT_EQ(f.scroll->contentOffset().y, 0);
  EXPECT_EQ(f.header->alpha(), 0) << "clear again once the list is back at rest";

  // A header that does not follow the pull stays opaque.
  f.header->setAlphaFollowsPull(false);
  EXPECT_EQ(f.header->alpha(), 1);
  f.pull(40);
  EXPECT_EQ(f.header->alpha(), 1);
}

// The desktop window's wheel: a turn up that finds the list at its top pulls the header as a
// finger would, once for a burst of notches; a turn that only brings the list to its top, a turn
// down or sideways, and a hidden header never do.
TEST(RefreshHeaderViewTest, AWheelTurnedUpAtTheTopLoadsOncePerBurst) {
  auto window = std::make_shared<ui::Window>(ui::Screen::main().bounds());
  window->makeKeyAndVisible();
  auto list = std::make_shared<ScrollView>(Rect::make(0, 0, 320, 480));
  window->addSubview(list);
  list->setContentSize({320, 1000});
  auto header = std::make_shared<RefreshHeaderView>();
  header->attachTo(*list);
  Recorder recorder;
  header->setDelegate(&recorder);
  const Point middle{160, 240};

  list->setContentOffset({0, 100});
  EXPECT_TRUE(ui::Window::sendWheel(middle, 0, -60));
  EXPECT_TRUE(ui::Window::sendWheel(middle, 0, -60));
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);
  test::clock().advance(1);
  EXPECT_EQ(recorder.triggers, 0) << "scrolling up to the top already loaded";

  EXPECT_TRUE(ui::Window::sendWheel(middle, 0, -60));
  EXPECT_EQ(header->state(), RefreshHeaderState::Loading);
  EXPECT_EQ(header->statusLabel()->text(), "加载中...");
  test::clock().advance(1);
  EXPECT_EQ(recorder.triggers, 1);
  EXPECT_EQ(list->contentInset().top, RefreshHeaderView::kTriggerHeight);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, -RefreshHeaderView::kTriggerHeight) << "the header is not in sight";
  // The rest of the burst, while it loads and just after it ended.
  ui::Window::sendWheel(middle, 0, -60);
  header->endRefreshing();
  test::clock().advance(0.3);
  ui::Window::sendWheel(middle, 0, -60);
  test::clock().advance(0);
  EXPECT_EQ(recorder.triggers, 1) << "one burst of notches loaded twice";
  EXPECT_EQ(header->state(), RefreshHeaderState::Normal);
  EXPECT_EQ(list->contentInset().top, 0);

  test::clock().advance(RefreshHeaderView::kWheelRefreshPause);
  ui::Window::sendWheel(middle, 0, 60);
  list->setContentOffset({0, 0});
  ui::Window::sendWheel(middle, -60, 0);
  header->setHidden(true);
  ui::Window::sendWheel(middle, 0, -60);
  test::clock().advance(0);
  EXPECT_EQ(recorder.triggers, 1) << "a turn down, sideways or under a hidden header loaded";
  header->setHidden(false);
  ui::Window::sendWheel(middle, 0, -60);
  test::clock().advance(0);
  EXPECT_EQ(recorder.triggers, 2) << "a later turn at the top is a new pull";
  header->endRefreshing();
  test::clock().advance(1);
  window->setHidden(true);
}

}  // namespace

}  // namespace refresh_header_view_test
