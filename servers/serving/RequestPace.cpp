#include "serving/RequestPace.h"

#include <algorithm>
#include <iterator>

#include "base/Clock.h"

namespace serving {

bool RequestPace::take(const std::string& key) {
  std::lock_guard lock(mutex_);
  const double now = base::now();
  auto refilled = [&](const Left& left) {
    return std::min(burst_, left.requests + std::max(0.0, now - left.at) / secondsEach_);
  };
  if (left_.size() >= kMaxKeys) {
    for (auto it = left_.begin(); it != left_.end();)
      it = refilled(it->second) >= burst_ ? left_.erase(it) : std::next(it);
  }
  const auto found = left_.find(key);
  Left left = found == left_.end() ? Left{burst_, now} : Left{refilled(found->second), now};
  if (left.requests < 1) {
    // Ahead of the pace: what has come back so far stays counted from its own time.
    if (found != left_.end()) found->second = Left{left.requests, now};
    return false;
  }
  left.requests -= 1;
  left_[key] = left;
  return true;
}

}  // namespace serving
