/*
 * Checks the moving segment of a progress bar by letting the test driver's time pass and comparing
 * the segment's frame before and after. The bar has to sit in the view tree and be started before
 * the waits mean anything. Stopping has to freeze, hide and detach it, and releasing it has to end
 * its life even in mid-sweep.
 */
#include "ui/IndeterminateProgressView.h"

#include <memory>

#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/TouchDriver.h"

namespace indeterminate_progress_view_test {

namespace {

using ui::Rect;

TEST(IndeterminateProgressViewTest, MovesOnTheClockWhileStartedAndStoppingTakesItAway) {
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  ui::TouchDriver driver(root);
  auto bar = std::make_shared<ui::IndeterminateProgressView>(Rect::make(0, 64, 320, 3));
  root->addSubview(bar);
  bar->startAnimating();
  EXPECT_TRUE(bar->isAnimating());
  const Rect first = bar->segmentFrame();
  EXPECT_EQ(first.height(), 3);
  EXPECT_LT(first.maxX(), 1);  // starts off the left edge
  driver.wait(0.3);
  const Rect later = bar->segmentFrame();
  EXPECT_GT(later.minX(), first.minX());
  driver.wait(0.3);
  EXPECT_GT(bar->segmentFrame().minX(), later.minX());
  // A second start keeps the one sweep going.
  bar->startAnimating();
  EXPECT_GT(bar->segmentFrame().minX(), later.minX());

  bar->stopAnimating();
  EXPECT_FALSE(bar->isAnimating());
  EXPECT_TRUE(bar->isHidden());
  EXPECT_EQ(bar->superview(), nullptr);
  // Taken after the stop, so the wait below shows that no late tick moves the segment.
  const Rect stopped = bar->segmentFrame();
  driver.wait(0.5);
  EXPECT_EQ(bar->segmentFrame(), stopped);  // no longer moves
}

TEST(IndeterminateProgressViewTest, ASweepWrapsAroundAndAReleasedBarStopsItsTimer) {
  auto root = std::make_shared<ui::View>(Rect::make(0, 0, 320, 568));
  ui::TouchDriver driver(root);
  auto bar = std::make_shared<ui::IndeterminateProgressView>(Rect::make(0, 0, 320, 3));
  root->addSubview(bar);
  bar->startAnimating();
  driver.wait(ui::IndeterminateProgressView::kSweepSeconds * 0.9);
  EXPECT_GT(bar->segmentFrame().minX(), 200);
  // The waits add up to 1.1 sweeps, so the segment is a tenth into its second pass and near the
  // left edge again.
  driver.wait(ui::IndeterminateProgressView::kSweepSeconds * 0.2);
  EXPECT_LT(bar->segmentFrame().minX(), 50);
  std::weak_ptr<ui::IndeterminateProgressView> weak = bar;
  bar->removeFromSuperview();
  // The root's reference went with the removal above; this drops the test's own, so only the
  // running timer could still keep the bar alive.
  bar.reset();
  driver.wait(0.2);  // the timer holds no strong reference
  EXPECT_TRUE(weak.expired());
}

}  // namespace

}  // namespace indeterminate_progress_view_test
