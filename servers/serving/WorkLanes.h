#pragma once
// One work thread shared fairly by many lanes (the chat server's connections, and one lane of
// the server's own work): each lane's tasks run in the order they came, and the lanes take turns,
// each turn at most a few tasks of one lane, so a lane that floods waits behind the others
// instead of making them wait behind it. A turn's tasks are handed to the runner together. The
// turns of the lanes waiting at once (up to a bound of tasks) make a round, which the round
// wrapper, when set, runs as a whole: one transaction for a round of many quiet lanes instead of
// one for each.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace serving {

class WorkLanes {
 public:
  using Task = std::function<void()>;
  // Runs one turn's tasks (calling each in order) on the work thread.
  using TurnRunner = std::function<void(int lane, std::vector<Task>& tasks)>;
  // Runs a round: calls `runTurns` once, which hands each of the round's turns to the turn
  // runner in order.
  using RoundWrapper = std::function<void(const std::function<void()>& runTurns)>;

  static constexpr size_t kDefaultTasksPerTurn = 32;
  static constexpr size_t kDefaultTasksPerRound = 256;

  explicit WorkLanes(TurnRunner runner, size_t tasksPerTurn = kDefaultTasksPerTurn,
                     RoundWrapper wrapper = nullptr,
                     size_t tasksPerRound = kDefaultTasksPerRound);
  // Stops: tasks not begun are dropped.
  ~WorkLanes();
  WorkLanes(const WorkLanes&) = delete;
  WorkLanes& operator=(const WorkLanes&) = delete;

  // Queues the task on the lane; dropped once stopping.
  void post(int lane, Task task);
  // On the work thread, inside a turn: runs the lane's waiting tasks now, in order, ahead of its
  // turn (what arrived on a connection before the one that replaces it), those already taken
  // into the running round first.
  void runWaiting(int lane);
  // The thread stops after the task it runs; later posts are dropped.
  void stop();

 private:
  void run();

  struct Turn {
    int lane = 0;
    std::vector<Task> tasks;
  };

  TurnRunner runner_;
  RoundWrapper wrapper_;
  const size_t tasksPerTurn_;
  const size_t tasksPerRound_;
  // The running round and the turn it is at (work thread only).
  std::vector<Turn> round_;
  size_t roundAt_ = 0;
  std::mutex mutex_;
  std::condition_variable ready_;
  // The waiting tasks of each lane, and the lanes that have some, in turn order.
  std::map<int, std::deque<Task>> lanes_;
  std::deque<int> turns_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace serving
