#pragma once
// One work thread shared fairly by many lanes (the chat server's connections, and one lane of
// the server's own work): each lane's tasks run in the order they came, and the lanes take turns,
// each turn at most a few tasks of one lane, so a lane that floods waits behind the others
// instead of making them wait behind it. A turn's tasks are handed to the runner together, which
// may wrap them in one transaction.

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

  static constexpr size_t kDefaultTasksPerTurn = 32;

  explicit WorkLanes(TurnRunner runner, size_t tasksPerTurn = kDefaultTasksPerTurn);
  // Stops: tasks not begun are dropped.
  ~WorkLanes();
  WorkLanes(const WorkLanes&) = delete;
  WorkLanes& operator=(const WorkLanes&) = delete;

  // Queues the task on the lane; dropped once stopping.
  void post(int lane, Task task);
  // On the work thread, inside a turn: runs the lane's waiting tasks now, in order, ahead of its
  // turn (what arrived on a connection before the one that replaces it).
  void runWaiting(int lane);
  // The thread stops after the task it runs; later posts are dropped.
  void stop();

 private:
  void run();

  TurnRunner runner_;
  const size_t tasksPerTurn_;
  std::mutex mutex_;
  std::condition_variable ready_;
  // The waiting tasks of each lane, and the lanes that have some, in turn order.
  std::map<int, std::deque<Task>> lanes_;
  std::deque<int> turns_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace serving
