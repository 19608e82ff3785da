/*
 * Drives a display link by advancing the test clock and checks the calls its target receives. Each
 * tick stores the link's own timestamp, so the vector shows both how many calls came and when. One
 * test takes a link from creation through pausing to invalidation; the other drops the target of a
 * running link.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "support/TestEnvironment.h"
#include "ui/DisplayLink.h"

namespace display_link_test {

namespace {

struct Counter {
  std::vector<double> stamps;
  void tick(ui::DisplayLink& link) { stamps.push_back(link.timestamp()); }
};

TEST(DisplayLinkTest, CallsSixtyTimesASecondWithTheRefreshTime) {
  auto counter = std::make_shared<Counter>();
  auto link = ui::DisplayLink::displayLinkWithTarget(counter, &Counter::tick);
  // Nothing before it is on a loop.
  test::clock().advance(0.1);
  EXPECT_TRUE(counter->stamps.empty());
  EXPECT_EQ(link->timestamp(), 0);

  const double start = base::now();
  link->addToRunLoop(&base::RunLoop::main());
  link->addToRunLoop(&base::RunLoop::main());  // a second add does not double the calls
  // The extra nanosecond keeps the 60th call, due at one full second, inside the window despite
  // rounding.
  test::clock().advance(1.0 + 1e-9);
  ASSERT_EQ(counter->stamps.size(), 60u);
  EXPECT_NEAR(counter->stamps.front(), start + 1.0 / 60, 1e-5);
  // Sixty stamps enclose 59 intervals.
  EXPECT_NEAR(counter->stamps.back() - counter->stamps.front(), 59.0 / 60, 1e-5);
  EXPECT_EQ(link->timestamp(), counter->stamps.back());

  link->setPaused(true);
  test::clock().advance(0.5);
  EXPECT_EQ(counter->stamps.size(), 60u);
  link->setPaused(false);
  test::clock().advance(0.5);
  // Half a second adds about 30 calls to the 60, give or take one at the edges.
  EXPECT_NEAR(static_cast<double>(counter->stamps.size()), 90, 1);

  link->invalidate();
  const size_t calls = counter->stamps.size();
  test::clock().advance(1);
  EXPECT_EQ(counter->stamps.size(), calls);
  EXPECT_FALSE(link->isValid());
}

TEST(DisplayLinkTest, HoldsItsTargetWeaklyAndStopsWhenItIsGone) {
  auto counter = std::make_shared<Counter>();
  std::weak_ptr<Counter> weak = counter;
  auto link = ui::DisplayLink::displayLinkWithTarget(counter, &Counter::tick);
  link->addToRunLoop();
  test::clock().advance(0.05);
  EXPECT_EQ(counter->stamps.size(), 3u);
  // Drops the only strong reference, so expiry shows the link holds none.
  counter.reset();
  EXPECT_TRUE(weak.expired());
  test::clock().advance(0.05);
  EXPECT_FALSE(link->isValid());
}

}  // namespace

}  // namespace display_link_test
