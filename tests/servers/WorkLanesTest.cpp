// The chat server's work thread: each lane's tasks in order, the lanes taking turns of a few
// tasks, so a task posted on a quiet lane runs within one turn of a flooding lane; a lane's
// waiting tasks can be run ahead of its turn.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "serving/WorkLanes.h"

namespace work_lanes_test {

namespace {

using namespace std::chrono_literals;

// What ran, in order, and the turns the runner was handed.
struct Journal {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> ran;
  std::vector<std::pair<int, size_t>> turns;

  void add(const std::string& what) {
    std::lock_guard lock(mutex);
    ran.push_back(what);
    changed.notify_all();
  }
  bool waitFor(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return ran.size() >= count; });
  }
};

}  // namespace

TEST(WorkLanesTest, AQuietLaneRunsWithinOneTurnOfAFloodingOne) {
  Journal journal;
  // A task on a lane of its own holds the thread until every task is posted, so the order of
  // turns is the lanes' alone (were the flood's first task the one to hold it, the thread could
  // take it, or it and the next, as a turn of their own before the rest came).
  std::mutex gate;
  std::unique_lock closed(gate);
  serving::WorkLanes lanes(
      [&](int lane, std::vector<serving::WorkLanes::Task>& tasks) {
        {
          std::lock_guard lock(journal.mutex);
          journal.turns.push_back({lane, tasks.size()});
        }
        for (auto& task : tasks) task();
      },
      4);
  lanes.post(0, [&] { std::lock_guard wait(gate); });
  for (int i = 0; i < 20; ++i) lanes.post(1, [&, i] { journal.add("flood " + std::to_string(i)); });
  lanes.post(2, [&] { journal.add("heartbeat"); });
  lanes.post(3, [&] { journal.add("other 0"); });
  lanes.post(3, [&] { journal.add("other 1"); });
  closed.unlock();
  ASSERT_TRUE(journal.waitFor(23));

  std::lock_guard lock(journal.mutex);
  // The flooding lane's first turn, then each other lane's, then the flood goes on.
  const std::vector<std::string> firstSeven(journal.ran.begin(), journal.ran.begin() + 7);
  EXPECT_EQ(firstSeven, (std::vector<std::string>{"flood 0", "flood 1", "flood 2", "flood 3",
                                                  "heartbeat", "other 0", "other 1"}));
  // Each lane's tasks in the order they came.
  int expected = 0;
  for (const std::string& what : journal.ran) {
    if (what.rfind("flood ", 0) == 0) {
      EXPECT_EQ(what, "flood " + std::to_string(expected++));
    }
  }
  EXPECT_EQ(expected, 20);
  for (const auto& [lane, size] : journal.turns) EXPECT_LE(size, 4u) << "lane " << lane;
}

TEST(WorkLanesTest, ALanesWaitingTasksRunAheadOfItsTurnAndOnlyOnce) {
  Journal journal;
  std::mutex gate;
  std::unique_lock closed(gate);
  serving::WorkLanes lanes([&](int, std::vector<serving::WorkLanes::Task>& tasks) {
    for (auto& task : tasks) task();
  });
  lanes.post(1, [&] {
    std::lock_guard wait(gate);
    journal.add("lane 1");
  });
  // Lane 3's turn (a new connection's sign-in) comes before lane 2's, and runs lane 2's tasks
  // first.
  lanes.post(3, [&] {
    lanes.runWaiting(2);
    journal.add("lane 3");
  });
  lanes.post(2, [&] { journal.add("lane 2 first"); });
  lanes.post(2, [&] { journal.add("lane 2 second"); });
  closed.unlock();
  ASSERT_TRUE(journal.waitFor(4));
  lanes.post(2, [&] { journal.add("lane 2 later"); });
  ASSERT_TRUE(journal.waitFor(5));
  std::lock_guard lock(journal.mutex);
  // Run once, ahead of lane 3's own task; lane 2's turn then found nothing left.
  EXPECT_EQ(journal.ran, (std::vector<std::string>{"lane 1", "lane 2 first", "lane 2 second",
                                                   "lane 3", "lane 2 later"}));
}

TEST(WorkLanesTest, TasksPostedOnceStoppedAreDropped) {
  std::atomic<int> ran{0};
  {
    serving::WorkLanes lanes([&](int, std::vector<serving::WorkLanes::Task>& tasks) {
      for (auto& task : tasks) task();
    });
    lanes.stop();
    lanes.post(1, [&] { ++ran; });
  }
  EXPECT_EQ(ran, 0);
}

}  // namespace work_lanes_test
