/*
 * Drives base::Timer through the test clock: a test schedules timers, advances the clock by some
 * seconds and checks which blocks ran, in what order and at what time. Work queued on the run loop
 * is handled by drainAllLoops or by the step callback given to advance. The blocks hold references
 * to locals of their test, so repeating timers are invalidated before it ends.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"

namespace timer_test {

namespace {

TEST(Timer, OneShotFiresOnceWhenDue) {
  int fired = 0;
  auto timer = base::Timer::scheduled(2.0, false, [&](base::Timer&) { ++fired; });
  test::clock().advance(1.999);
  EXPECT_EQ(fired, 0);
  test::clock().advance(0.001);
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(timer->isValid());
  test::clock().advance(10);
  EXPECT_EQ(fired, 1);
}

TEST(Timer, RepeatingFiresAtEveryIntervalAndSeesTheTimeOfItsFireDate) {
  std::vector<double> seen;
  const double start = base::now();
  auto timer = base::Timer::scheduled(1.0, true, [&](base::Timer&) { seen.push_back(base::now() - start); });
  // The clock stops at each fire date on its way, so the block sees 1, 2, 3, 4 and 5 and not five
  // calls at 5.5.
  test::clock().advance(5.5);
  EXPECT_EQ(seen, (std::vector<double>{1, 2, 3, 4, 5}));
  timer->invalidate();
  test::clock().advance(5);
  EXPECT_EQ(seen.size(), 5u);
}

TEST(Timer, TimersOfDifferentIntervalsFireInTimeOrder) {
  std::string order;
  auto a = base::Timer::scheduled(1.0, true, [&](base::Timer&) { order += 'a'; });
  auto b = base::Timer::scheduled(1.5, true, [&](base::Timer&) { order += 'b'; });
  auto c = base::Timer::scheduled(3.0, false, [&](base::Timer&) { order += 'c'; });
  test::clock().advance(3.0);
  // a at 1, b at 1.5, a at 2, then a, b and c all at 3 in the order they were made.
  EXPECT_EQ(order, "abaabc");
  a->invalidate();
  b->invalidate();
}

TEST(Timer, InvalidateFromInsideItsOwnBlockStopsIt) {
  int fired = 0;
  auto timer = base::Timer::scheduled(1.0, true, [&](base::Timer& t) {
    if (++fired == 3) t.invalidate();
  });
  test::clock().advance(10);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer->isValid());
}

TEST(Timer, PauseParksAndResumeRestarts) {
  int fired = 0;
  auto timer = base::Timer::scheduled(1.0, true, [&](base::Timer&) { ++fired; });
  test::clock().advance(2);
  EXPECT_EQ(fired, 2);
  // Pausing leaves the timer valid and only moves its fire date out of reach.
  timer->pauseTimer();
  EXPECT_EQ(timer->fireDate(), base::kDistantFuture);
  test::clock().advance(100);
  EXPECT_EQ(fired, 2);

  // The 3 seconds replace the wait for the next firing only; the interval itself stays at 1.
  timer->resumeTimerAfterTimeInterval(3);
  test::clock().advance(2.9);
  EXPECT_EQ(fired, 2);
  test::clock().advance(0.1);
  EXPECT_EQ(fired, 3);
  test::clock().advance(1);  // back on its one-second rhythm
  EXPECT_EQ(fired, 4);

  // This makes the timer due now, but the loop does the firing, so draining it is enough and the
  // clock need not move.
  timer->resumeTimer();
  base::drainAllLoops();
  EXPECT_EQ(fired, 5);
  timer->invalidate();
}

TEST(Timer, PauseAndResumeLeaveAnInvalidatedTimerAlone) {
  auto timer = base::Timer::scheduled(1.0, true, [](base::Timer&) {});
  const double date = timer->fireDate();
  timer->invalidate();
  // Were the pause to take effect, the fire date would read kDistantFuture.
  timer->pauseTimer();
  EXPECT_EQ(timer->fireDate(), date);
  timer->resumeTimerAfterTimeInterval(5);
  EXPECT_EQ(timer->fireDate(), date);
}

TEST(Timer, MovingTheFireDateInsideTheBlockWins) {
  std::vector<double> seen;
  const double start = base::now();
  auto timer = base::Timer::scheduled(1.0, true, [&](base::Timer& t) {
    seen.push_back(base::now() - start);
    // Left alone, the timer would fire next at 2. The block sets 1 + 5 = 6, that date stands, and
    // the interval counts on from it: 7, 8.
    if (seen.size() == 1) t.setFireDate(base::now() + 5);
  });
  test::clock().advance(8);
  EXPECT_EQ(seen, (std::vector<double>{1, 6, 7, 8}));
  timer->invalidate();
}

TEST(Timer, ManualFireRunsTheBlockAndEndsAOneShot) {
  int fired = 0;
  auto once = base::Timer::scheduled(60, false, [&](base::Timer&) { ++fired; });
  // fire() runs the block within the call, without waiting for the date. The one-shot is spent by
  // it, so passing its date at 60 adds nothing.
  once->fire();
  EXPECT_EQ(fired, 1);
  EXPECT_FALSE(once->isValid());
  test::clock().advance(120);
  EXPECT_EQ(fired, 1);
}

TEST(Timer, ABlockThatAddsATimerDueNowRunsItInTheSameAdvance) {
  std::string order;
  std::shared_ptr<base::Timer> inner;
  auto outer = base::Timer::scheduled(1.0, false, [&](base::Timer&) {
    order += 'o';
    // Made while the clock stands at 1, so it is due at 1.5: the advance to 1.4 does not reach it,
    // the next 0.1 does.
    inner = base::Timer::scheduled(0.5, false, [&](base::Timer&) { order += 'i'; });
  });
  test::clock().advance(1.4);
  EXPECT_EQ(order, "o");
  test::clock().advance(0.1);
  EXPECT_EQ(order, "oi");
}

// Work a timer sets going on another thread (a request) comes back at a real time the clock does
// not know: a step that waits for it between the timers' dates lets the next timer see it, however
// long the other thread takes.
TEST(Timer, AStepWaitedBetweenTheDatesOfTheTimersLetsTheNextOneSeeWhatTheFirstSetGoing) {
  std::string order;
  std::atomic<int> working{0};
  std::thread worker;
  bool answered = false;
  bool seenByTheNext = false;
  auto first = base::Timer::scheduled(1.0, false, [&](base::Timer&) {
    order += 'a';
    // Raised before the thread starts. Raised any later, the step could find 0 and move on to the
    // next date before the answer was posted.
    ++working;
    worker = std::thread([&] {
      base::RunLoop::main().post([&] {
        // A plain bool is enough, since this block and the timer that reads it both run on the
        // test's thread; the worker only posts.
        answered = true;
        --working;
      });
    });
  });
  auto second = base::Timer::scheduled(2.0, false, [&](base::Timer&) {
    order += 'b';
    seenByTheNext = answered;
  });
  auto third = base::Timer::scheduled(2.0, false, [&](base::Timer&) { order += 'c'; });
  test::clock().advance(3.0, [&] {
    while (working > 0) base::RunLoop::main().runOnce();
    order += '|';
  });
  // Joined after the advance, because only the first timer's block puts a running thread into
  // worker.
  worker.join();
  // Once before the first step, after the timers of each date, and once at the end.
  EXPECT_EQ(order, "|a|bc||");
  EXPECT_TRUE(seenByTheNext);
}

}  // namespace

}  // namespace timer_test
