/*
 * Threads share one mutex and loop in run(): each takes the front lane of turns_, runs that lane's
 * oldest task unlocked, then puts the lane at the back if more waits. post() files a task under
 * its lane and wakes one thread. The destructor sets stopping_, wakes every thread and joins them.
 */
#include "serving/LanePool.h"

#include <algorithm>

#include "base/ThreadName.h"

namespace serving {

LanePool::LanePool(int threads) {
  for (int i = 0; i < std::max(1, threads); ++i) threads_.emplace_back([this] {
      base::nameThisThread("serving.http");
      run();
    });
}

LanePool::~LanePool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
    turns_.clear();
  }
  ready_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void LanePool::post(const std::string& lane, Task task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    std::deque<Task>& waiting = waiting_[lane];
    // A lane is in the turn order exactly while it has a task waiting and none running.
    if (waiting.empty() && !running_.count(lane)) turns_.push_back(lane);
    waiting.push_back(std::move(task));
  }
  ready_.notify_one();
}

void LanePool::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    ready_.wait(lock, [this] { return stopping_ || !turns_.empty(); });
    if (stopping_) return;
    const std::string lane = std::move(turns_.front());
    turns_.pop_front();
    std::deque<Task>& waiting = waiting_[lane];
    Task task = std::move(waiting.front());
    waiting.pop_front();
    // Marked before unlocking: a post() to this lane meanwhile may find its deque empty, and must
    // not give it a second turn.
    running_.insert(lane);
    lock.unlock();
    task();
    // Destroys what the task captured while unlocked, so a destructor there may call post()
    // without deadlocking.
    task = nullptr;
    lock.lock();
    running_.erase(lane);
    if (stopping_) return;
    // The lane's next task waits behind every other lane's.
    auto found = waiting_.find(lane);
    if (found != waiting_.end() && found->second.empty()) {
      waiting_.erase(found);
    } else if (found != waiting_.end()) {
      turns_.push_back(lane);
      ready_.notify_one();
    }
  }
}

}  // namespace serving
