/*
 * Counts a key's units in a fixed window that is replaced whole, not slid, once it has passed.
 */
#include "serving/RequestBudget.h"

#include <iterator>

#include "base/Clock.h"

namespace serving {

bool RequestBudget::take(const std::string& key, int64_t amount) {
  std::lock_guard lock(mutex_);
  const double now = base::now();
  if (windows_.size() >= kMaxKeys) {
    for (auto it = windows_.begin(); it != windows_.end();)
      it = now - it->second.start >= windowSeconds_ ? windows_.erase(it) : std::next(it);
  }
  Window& window = windows_[key];
  // An untaken window restarts as well, so time runs from the first units counted. With a count of
  // 3, taking 2 and then 2 more gives true, then false with 2 still counted.
  if (window.taken == 0 || now - window.start >= windowSeconds_) window = Window{now, 0};
  if (amount < 0 || window.taken + amount > count_) return false;
  window.taken += amount;
  return true;
}

void RequestBudget::setCount(int64_t count) {
  std::lock_guard lock(mutex_);
  count_ = count;
}

}  // namespace serving
