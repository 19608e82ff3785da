#pragma once
// A few work threads shared fairly by lanes (the clients of a server, each by a name of its
// own): a lane's tasks run one at a time, in the order they came, and the lanes take turns, so a
// client that sends many requests at once holds at most one thread and waits behind everyone
// else's next request instead of making them wait behind all of his.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace serving {

class LanePool {
 public:
  using Task = std::function<void()>;

  explicit LanePool(int threads);
  // Stops: tasks not begun are dropped, the running ones end first.
  ~LanePool();
  LanePool(const LanePool&) = delete;
  LanePool& operator=(const LanePool&) = delete;

  // Queues the task on the lane; dropped once stopping.
  void post(const std::string& lane, Task task);

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable ready_;
  // The waiting tasks of each lane that has some or runs one.
  std::map<std::string, std::deque<Task>> waiting_;
  // Lanes with a task waiting and none running, in turn order.
  std::deque<std::string> turns_;
  // Lanes running a task now.
  std::set<std::string> running_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace serving
