// The chat server's work thread: each lane's tasks in order, the lanes taking turns of a few
// tasks, so a task posted on a quiet lane runs within one turn of a flooding lane; the turns of
// the lanes waiting at once make one round; a lane's waiting tasks can be run ahead of its turn.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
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

// Holds the work thread inside a task until released, so that what is posted meanwhile waits
// for the rounds after the task's own.
struct Gate {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool open = false;

  void hold() {
    std::unique_lock lock(mutex);
    entered = true;
    changed.notify_all();
    changed.wait(lock, [&] { return open; });
  }
  bool waitEntered() {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, 10s, [&] { return entered; });
  }
  void release() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

}  // namespace

TEST(WorkLanesTest, AQuietLaneRunsWithinOneTurnOfAFloodingOne) {
  Journal journal;
  // A task on a lane of its own holds the thread, taken alone into a round, until every task is
  // posted, so the order of turns is the lanes' alone (were the thread still free, it could take
  // the flood's first task, or the first two, into a round before the rest came).
  Gate gate;
  serving::WorkLanes lanes(
      [&](int lane, std::vector<serving::WorkLanes::Task>& tasks) {
        {
          std::lock_guard lock(journal.mutex);
          journal.turns.push_back({lane, tasks.size()});
        }
        for (auto& task : tasks) task();
      },
      4);
  lanes.post(0, [&] { gate.hold(); });
  ASSERT_TRUE(gate.waitEntered());
  for (int i = 0; i < 20; ++i) lanes.post(1, [&, i] { journal.add("flood " + std::to_string(i)); });
  lanes.post(2, [&] { journal.add("heartbeat"); });
  lanes.post(3, [&] { journal.add("other 0"); });
  lanes.post(3, [&] { journal.add("other 1"); });
  gate.release();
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

// Lanes waiting at once go through the wrapper together, one turn each, as long as the round's
// bound of tasks has room; a flooding lane's rest waits for the next round.
TEST(WorkLanesTest, TheTurnsOfLanesWaitingAtOnceMakeOneRoundWithinItsBound) {
  Journal journal;
  Gate gate;
  std::vector<std::vector<int>> rounds;  // the lanes of each round, in order
  serving::WorkLanes lanes(
      [&](int lane, std::vector<serving::WorkLanes::Task>& tasks) {
        rounds.back().push_back(lane);
        for (auto& task : tasks) task();
      },
      2,
      [&](const std::function<void()>& runTurns) {
        rounds.emplace_back();
        runTurns();
      },
      5);
  lanes.post(0, [&] { gate.hold(); });
  ASSERT_TRUE(gate.waitEntered());
  for (int i = 0; i < 4; ++i) lanes.post(1, [&, i] { journal.add("flood " + std::to_string(i)); });
  for (int lane = 2; lane <= 5; ++lane)
    lanes.post(lane, [&, lane] { journal.add("lane " + std::to_string(lane)); });
  gate.release();
  ASSERT_TRUE(journal.waitFor(8));

  std::lock_guard lock(journal.mutex);
  // Lane 1's two, then lanes 2, 3 and 4 fill the bound of five; lane 5 and lane 1's rest follow.
  EXPECT_EQ(rounds, (std::vector<std::vector<int>>{{0}, {1, 2, 3, 4}, {5, 1}}));
  EXPECT_EQ(journal.ran, (std::vector<std::string>{"flood 0", "flood 1", "lane 2", "lane 3",
                                                   "lane 4", "lane 5", "flood 2", "flood 3"}));
}

// A new sign-in's turn runs what its user's old connection sent before it: the old lane's tasks
// run once, ahead of the asking task, whether they were taken into the running round behind the
// asking turn or still wait for a turn of their own; their own turn then finds nothing left.
TEST(WorkLanesTest, ALanesWaitingTasksRunAheadOfItsTurnAndOnlyOnce) {
  const struct {
    const char* name;
    bool inTheRound;
  } cases[] = {{"taken into the running round", true}, {"still waiting", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Journal journal;
    Gate gate;
    serving::WorkLanes lanes([&](int, std::vector<serving::WorkLanes::Task>& tasks) {
      for (auto& task : tasks) task();
    });
    const auto postLaneTwo = [&] {
      lanes.post(2, [&] { journal.add("lane 2 first"); });
      lanes.post(2, [&] { journal.add("lane 2 second"); });
    };
    if (c.inTheRound) {
      // The thread is held in a round of its own; lanes 3 and 2 make the next round together.
      lanes.post(0, [&] { gate.hold(); });
      ASSERT_TRUE(gate.waitEntered());
      lanes.post(3, [&] {
        lanes.runWaiting(2);
        journal.add("lane 3");
      });
      postLaneTwo();
    } else {
      // Lane 3's round has begun when lane 2's tasks come.
      lanes.post(3, [&] {
        gate.hold();
        lanes.runWaiting(2);
        journal.add("lane 3");
      });
      ASSERT_TRUE(gate.waitEntered());
      postLaneTwo();
    }
    gate.release();
    ASSERT_TRUE(journal.waitFor(3));
    lanes.post(2, [&] { journal.add("lane 2 later"); });
    ASSERT_TRUE(journal.waitFor(4));
    std::lock_guard lock(journal.mutex);
    EXPECT_EQ(journal.ran, (std::vector<std::string>{"lane 2 first", "lane 2 second", "lane 3",
                                                     "lane 2 later"}));
  }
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
