/*
 * Checks where and when work runs on the main queue, on serial queues with a thread of their own,
 * and on the parallel global queue. Main-queue work waits until the test runs the main loop,
 * drains all loops or advances the virtual clock, while worker queues go ahead on their own. Tasks
 * capture locals by reference, so each test waits through sync, drainAllLoops or the clock before
 * it reads results or returns.
 */
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/ThreadName.h"
#include "base/Timer.h"
#include "support/TestEnvironment.h"

namespace queue_test {

namespace {

TEST(Queue, MainQueueRunsPostedWorkInOrderWhenTheLoopRuns) {
  std::string order;
  base::Queue::main().async([&] { order += '1'; });
  base::Queue::main().async([&] {
    order += '2';
    // Posted while the queue is already running, so it goes behind '3', which was waiting by then.
    // runUntilIdle has to pick up such late work too.
    base::Queue::main().async([&] { order += '4'; });
  });
  base::Queue::main().async([&] { order += '3'; });
  EXPECT_EQ(order, "");
  base::RunLoop::main().runUntilIdle();
  EXPECT_EQ(order, "1234");
}

TEST(Queue, WhatATaskHoldsGoesWhenItHasRunBeforeTheNextTaskOrIdle) {
  // A task that captured the last reference to something lets it go once it has run: the next
  // task of the same turn no longer sees it, and a loop that reports idle holds nothing of it.
  auto held = std::make_shared<int>(7);
  std::weak_ptr<int> watch = held;
  bool goneForTheNext = false;
  // Moved into the task, because a reference kept here would stop watch from expiring.
  base::Queue::main().async([held = std::move(held)] { EXPECT_EQ(*held, 7); });
  base::Queue::main().async([&] { goneForTheNext = watch.expired(); });
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(goneForTheNext);

  auto worker = base::Queue::createSerial("queue.test.release");
  // Repeated because the release happens on another thread: a task destroyed slightly after the
  // drain returned would show in some rounds only.
  for (int round = 0; round < 200; ++round) {
    auto onWorker = std::make_shared<int>(round);
    std::weak_ptr<int> workerWatch = onWorker;
    worker->async([onWorker = std::move(onWorker)] { (void)*onWorker; });
    base::drainAllLoops();
    ASSERT_TRUE(workerWatch.expired()) << "round " << round;
  }
}

TEST(Queue, SyncOnTheQueueYouAreOnRunsInline) {
  auto queue = base::Queue::createSerial("com.dispatch.xmpphelper");
  std::atomic<int> steps{0};
  queue->sync([&] {
    EXPECT_TRUE(queue->isCurrent());
    EXPECT_EQ(base::Queue::current(), queue.get());
    queue->sync([&] { steps = 1; });  // would deadlock if it were queued
    EXPECT_EQ(steps.load(), 1);
  });
  EXPECT_FALSE(queue->isCurrent());
  EXPECT_TRUE(base::Queue::main().isCurrent());
  // The test runs on the main queue's thread, so this runs inline although no loop is running.
  base::Queue::main().sync([&] { steps = 2; });
  EXPECT_EQ(steps.load(), 2);
}

TEST(Queue, SerialQueueRunsOneTaskAtATimeInOrder) {
  auto queue = base::Queue::createSerial("serial");
  std::vector<int> seen;
  std::atomic<int> running{0};
  bool overlapped = false;
  for (int i = 0; i < 200; ++i) {
    queue->async([&, i] {
      // fetch_add returns the value before the addition, so anything but 0 means another task is
      // still between this line and fetch_sub.
      if (running.fetch_add(1) != 0) overlapped = true;
      seen.push_back(i);
      running.fetch_sub(1);
    });
  }
  // Queued behind the 200 tasks, this returns only after they have finished, so seen can be read
  // without a lock.
  queue->sync([] {});
  ASSERT_EQ(seen.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_FALSE(overlapped);
  EXPECT_EQ(queue->label(), "serial");
}

TEST(Queue, WorkHandedBetweenQueuesFinishesBeforeDrainReturns) {
  auto chat = base::Queue::createSerial("chat");
  std::vector<std::string> log;
  chat->async([&] {
    // A worker that waits for the main queue: drain must keep running the main loop meanwhile.
    base::Queue::main().sync([&] { log.push_back("main from chat"); });
    base::Queue::global().async([&] {
      base::Queue::main().async([&] { log.push_back("main from global"); });
    });
  });
  base::drainAllLoops();
  EXPECT_EQ(log, (std::vector<std::string>{"main from chat", "main from global"}));
}

TEST(Queue, AfterRunsOnTheVirtualClockOnItsQueue) {
  auto chat = base::Queue::createSerial("chat");
  std::atomic<bool> ranOnChat{false};
  std::atomic<int> ran{0};
  chat->after(10, [&] {
    ranOnChat = chat->isCurrent();
    ++ran;
  });
  base::Queue::main().after(5, [&] { ++ran; });
  // The three steps stop just before 5, at 5 and at 10, so each task is seen to run when due and
  // not earlier.
  test::clock().advance(4.9);
  EXPECT_EQ(ran.load(), 0);
  test::clock().advance(0.1);
  EXPECT_EQ(ran.load(), 1);
  test::clock().advance(5);
  EXPECT_EQ(ran.load(), 2);
  EXPECT_TRUE(ranOnChat.load());
}

TEST(Queue, RepeatingTimerOnASerialQueueFiresEveryStep) {
  auto queue = base::Queue::createSerial("ticks");
  std::atomic<int> ticks{0};
  std::shared_ptr<base::Timer> timer;
  // Scheduled from inside the queue so that the timer belongs to it; sync makes sure timer is set
  // before the clock moves.
  queue->sync([&] { timer = base::Timer::scheduled(1.0, true, [&](base::Timer&) { ++ticks; }); });
  test::clock().advance(60);
  EXPECT_EQ(ticks.load(), 60);
  timer->invalidate();
}

TEST(Queue, GlobalQueueRunsTasksInParallel) {
  std::atomic<int> inside{0};
  std::atomic<bool> bothInside{false};
  std::atomic<int> done{0};
  for (int i = 0; i < 2; ++i) {
    base::Queue::global().async([&] {
      ++inside;
      // The bound ends the wait even if the other task does not start.
      for (int spin = 0; spin < 2000000 && !bothInside; ++spin) {
        if (inside.load() == 2) bothInside = true;
        std::this_thread::yield();
      }
      ++done;
    });
  }
  base::drainAllLoops();
  EXPECT_EQ(done.load(), 2);
  EXPECT_TRUE(bothInside.load());
}

TEST(Queue, ASerialQueuesThreadCarriesItsLabelAsTheSystemKeepsIt) {
  // The kernel keeps 15 bytes of a thread's name: a longer label is cut there, and a cut that
  // would fall inside a character moves back to its start.
  struct Case {
    std::string label;
    std::string name;
  };
  // In the last case "ab" takes 2 bytes and each ideograph 3, so four of them end at byte 14. A
  // fifth would end at 17, past the 15 allowed.
  const std::vector<Case> cases = {
      {"xmpp", "xmpp"},
      {"com.dispatch.xmpphelper", "com.dispatch.xm"},
      {"db.save.LocalStore", "db.save.LocalSt"},
      {"ab聊天消息队列", "ab聊天消息"},
  };
  for (const Case& c : cases) {
    auto queue = base::Queue::createSerial(c.label);
    std::string seen;
    queue->sync([&] { seen = base::thisThreadName(); });
    EXPECT_EQ(seen, c.name) << c.label;
  }
}

TEST(Queue, AQueueReleasedInsideItsOwnTaskShutsDownCleanly) {
  auto queue = base::Queue::createSerial("short-lived");
  std::atomic<bool> ran{false};
  // Taken first, because the capture below moves queue away and leaves it null.
  auto* raw = queue.get();
  raw->async([&ran, held = std::move(queue)]() mutable {
    ran = true;
    // Drops the last reference on the queue's own thread, so the shutdown must not wait for that
    // thread to end.
    held.reset();
  });
  base::drainAllLoops();
  EXPECT_TRUE(ran.load());
}

}  // namespace

}  // namespace queue_test
