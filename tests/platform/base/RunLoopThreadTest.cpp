// A run loop on a thread of its own: marked driven before the thread starts, so that the virtual
// clock waits for its first work and steps its timers; stopped from another thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"

namespace run_loop_thread_test {

namespace {

TEST(RunLoopThread, TheClockWaitsForADrivenLoopAndAStopFromAnotherThreadEndsIt) {
  auto loop = std::make_unique<base::RunLoop>();
  std::mutex mutex;
  std::vector<double> fired;  // seconds after the start
  std::thread::id timerThread;
  const double start = base::now();
  auto timer = base::Timer::create(1.0, true, [&](base::Timer&) {
    std::lock_guard lock(mutex);
    fired.push_back(base::now() - start);
    timerThread = std::this_thread::get_id();
  });
  std::atomic<bool> firstRan = false;
  loop->markDriven();
  timer->schedule(*loop);
  loop->post([&] { firstRan = true; });
  EXPECT_TRUE(loop->isDriven());

  std::atomic<bool> returned = false;
  std::thread worker([&] {
    loop->run();
    returned = true;
  });
  base::drainAllLoops();
  EXPECT_TRUE(firstRan);  // queued before the thread started, waited for

  test::clock().advance(3);
  {
    std::lock_guard lock(mutex);
    EXPECT_EQ(fired, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(timerThread, worker.get_id());
  }

  loop->stop();  // from the test's thread
  worker.join();
  EXPECT_TRUE(returned);
  EXPECT_FALSE(loop->isDriven());  // no longer waited for
  test::clock().advance(2);
  std::lock_guard lock(mutex);
  EXPECT_EQ(fired.size(), 3u);
  timer->invalidate();
}

}  // namespace

namespace {

TEST(RunLoopThread, ATimerOutlivingItsLoopCanStillBeInvalidated) {
  auto loop = std::make_unique<base::RunLoop>();
  auto timer = base::Timer::scheduled(0.5, true, [](base::Timer&) {}, loop.get());
  loop.reset();  // a serial queue went away with the timer on it
  EXPECT_TRUE(timer->isValid());
  timer->invalidate();
  EXPECT_FALSE(timer->isValid());
}

}  // namespace

}  // namespace run_loop_thread_test
