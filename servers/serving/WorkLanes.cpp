#include "serving/WorkLanes.h"

#include <algorithm>

#include "base/ThreadName.h"

namespace serving {

WorkLanes::WorkLanes(TurnRunner runner, size_t tasksPerTurn, RoundWrapper wrapper,
                     size_t tasksPerRound)
    : runner_(std::move(runner)),
      wrapper_(std::move(wrapper)),
      tasksPerTurn_(std::max<size_t>(1, tasksPerTurn)),
      tasksPerRound_(std::max<size_t>(1, tasksPerRound)) {
  thread_ = std::thread([this] {
    base::nameThisThread("serving.work");
    run();
  });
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
  // Taken into this round behind the running turn: they came before those still waiting.
  for (size_t later = roundAt_ + 1; later < round_.size(); ++later) {
    Turn& turn = round_[later];
    if (turn.lane != lane) continue;
    for (Task& task : turn.tasks) tasks.push_back(std::move(task));
    turn.tasks.clear();
  }
  {
    std::lock_guard lock(mutex_);
    const auto found = lanes_.find(lane);
    if (found != lanes_.end()) {
      for (Task& task : found->second) tasks.push_back(std::move(task));
      lanes_.erase(found);
      std::erase(turns_, lane);
    }
  }
  for (Task& task : tasks) task();
}

void WorkLanes::run() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
      if (stopping_) return;
      // One turn of each lane waiting now, in turn order, while the round has room; a lane put
      // back behind the others is not taken twice.
      size_t taken = 0;
      for (size_t lanes = turns_.size(); lanes > 0 && taken < tasksPerRound_; --lanes) {
        const int lane = turns_.front();
        turns_.pop_front();
        const auto found = lanes_.find(lane);
        if (found == lanes_.end()) continue;
        Turn turn{lane, {}};
        std::deque<Task>& waiting = found->second;
        while (!waiting.empty() && turn.tasks.size() < tasksPerTurn_) {
          turn.tasks.push_back(std::move(waiting.front()));
          waiting.pop_front();
        }
        taken += turn.tasks.size();
        // What is left waits for the lane's next turn, behind every other lane's.
        if (waiting.empty()) {
          lanes_.erase(found);
        } else {
          turns_.push_back(lane);
        }
        round_.push_back(std::move(turn));
      }
    }
    const auto runTurns = [this] {
      for (roundAt_ = 0; roundAt_ < round_.size(); ++roundAt_) {
        Turn& turn = round_[roundAt_];
        // Emptied when a turn before it ran its tasks ahead.
        if (!turn.tasks.empty()) runner_(turn.lane, turn.tasks);
      }
    };
    if (wrapper_) {
      wrapper_(runTurns);
    } else {
      runTurns();
    }
    round_.clear();
    roundAt_ = 0;
  }
}

}  // namespace serving
