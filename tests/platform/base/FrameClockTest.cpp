// A display frame's step of the virtual clock: the main loop's timers fire on the way, in time
// order, each seeing its own fire date, while work still running on another queue is not waited
// for; that queue's timers fire on its own thread once the time has passed.

#include <atomic>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/FrameClock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"

namespace frame_clock_test {

namespace {

TEST(FrameClock, FiresTheMainLoopsTimersInOrderAndWaitsForNoOtherQueue) {
  const double start = base::now();
  auto queue = base::Queue::createSerial("test.clock.tick");
  std::promise<void> gate;
  std::atomic<bool> passedGate = false;
  queue->async([opened = gate.get_future().share(), &passedGate] {
    opened.wait();
    passedGate = true;
  });
  std::atomic<bool> queueTimerFired = false;
  queue->after(0.010, [&] { queueTimerFired = true; });

  std::vector<std::pair<char, double>> fired;
  auto late = base::Timer::scheduled(0.012, false, [&](base::Timer&) {
    fired.push_back({'b', base::now() - start});
  });
  auto early = base::Timer::scheduled(0.004, true, [&](base::Timer& timer) {
    fired.push_back({'a', base::now() - start});
    if (fired.size() >= 3) timer.invalidate();
  });
  base::Queue::main().async([&] { fired.push_back({'t', base::now() - start}); });

  // The queue is held behind its gate the whole time: a step that waited for it would hang.
  base::tickFrame(test::clock(), 1.0 / 60);
  EXPECT_NEAR(base::now() - start, 1.0 / 60, 1e-6);
  ASSERT_EQ(fired.size(), 4u);
  const std::string order{fired[0].first, fired[1].first, fired[2].first, fired[3].first};
  EXPECT_EQ(order, "taab");
  EXPECT_NEAR(fired[1].second, 0.004, 1e-6);
  EXPECT_NEAR(fired[2].second, 0.008, 1e-6);
  EXPECT_NEAR(fired[3].second, 0.012, 1e-6);
  EXPECT_FALSE(passedGate);

  gate.set_value();
  base::drainAllLoops();
  EXPECT_TRUE(passedGate);
  EXPECT_TRUE(queueTimerFired);
  late->invalidate();
  early->invalidate();
}

}  // namespace

}  // namespace frame_clock_test
