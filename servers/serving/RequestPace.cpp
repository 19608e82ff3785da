#include "serving/RequestPace.h"

#include <algorithm>
#include <iterator>

#include "base/Clock.h"

namespace serving {

RequestPace::Left RequestPace::leftNow(const std::string& key, double now) {
  auto refilled = [&](const Left& left) {
    return std::min(burst_, left.requests + std::max(0.0, now - left.at) / secondsEach_);
  };
  if (left_.size() >= kMaxKeys) {
    for (auto it = left_.begin(); it != left_.end();)
      it = refilled(it->second) >= burst_ ? left_.erase(it) : std::next(it);
  }
  const auto found = left_.find(key);
  return found == left_.end() ? Left{burst_, now} : Left{refilled(found->second), now};
}

bool RequestPace::take(const std::string& key) {
  std::lock_guard lock(mutex_);
  const double now = base::now();
  Left left = leftNow(key, now);
  if (left.requests < 1) {
    // Ahead of the pace: what has come back so far stays counted from its own time.
    if (left_.count(key) != 0) left_[key] = left;
    return false;
  }
  left.requests -= 1;
  left_[key] = left;
  return true;
}

std::optional<double> RequestPace::turn(const std::string& key, double longestWait) {
  std::lock_guard lock(mutex_);
  const double now = base::now();
  Left left = leftNow(key, now);
  // Each request short of one whole waits its share; the turns given out before wait first.
  const double wait = left.requests >= 1 ? 0 : (1 - left.requests) * secondsEach_;
  if (wait > longestWait) {
    if (left_.count(key) != 0) left_[key] = left;
    return std::nullopt;
  }
  left.requests -= 1;
  left_[key] = left;
  return now + wait;
}

}  // namespace serving
