#include "serving/WorkLanes.h"

#include <algorithm>

namespace serving {

WorkLanes::WorkLanes(TurnRunner runner, size_t tasksPerTurn)
    : runner_(std::move(runner)), tasksPerTurn_(std::max<size_t>(1, tasksPerTurn)) {
  thread_ = std::thread([this] { run(); });
}

WorkLanes::~WorkLanes() {
  stop();
  if (thread_.joinable()) thread_.join();
}

void WorkLanes::stop() {
  std::lock_guard lock(mutex_);
  stopping_ = true;
  lanes_.clear();
  turns_.clear();
  ready_.notify_all();
}

void WorkLanes::post(int lane, Task task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return;
  std::deque<Task>& waiting = lanes_[lane];
  // A lane is in the turn order exactly while it has tasks waiting.
  if (waiting.empty()) turns_.push_back(lane);
  waiting.push_back(std::move(task));
  ready_.notify_one();
}

void WorkLanes::runWaiting(int lane) {
  std::vector<Task> tasks;
  {
    std::lock_guard lock(mutex_);
    const auto found = lanes_.find(lane);
    if (found == lanes_.end()) return;
    for (Task& task : found->second) tasks.push_back(std::move(task));
    lanes_.erase(found);
    std::erase(turns_, lane);
  }
  for (Task& task : tasks) task();
}

void WorkLanes::run() {
  for (;;) {
    int lane = 0;
    std::vector<Task> tasks;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
      if (stopping_) return;
      lane = turns_.front();
      turns_.pop_front();
      const auto found = lanes_.find(lane);
      if (found == lanes_.end()) continue;
      std::deque<Task>& waiting = found->second;
      while (!waiting.empty() && tasks.size() < tasksPerTurn_) {
        tasks.push_back(std::move(waiting.front()));
        waiting.pop_front();
      }
      // What is left waits for the lane's next turn, behind every other lane's.
      if (waiting.empty()) {
        lanes_.erase(found);
      } else {
        turns_.push_back(lane);
      }
    }
    runner_(lane, tasks);
  }
}

}  // namespace serving
