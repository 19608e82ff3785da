#pragma once
// A budget per key (a user, an address) in a window of time: the first `count` units of a window
// are taken (a request is one unit; bytes may be counted too), further ones refused until the
// window has passed. Time is the stand-ins' clock (the process clock). Safe from any thread.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace serving {

class RequestBudget {
 public:
  // Keys kept at most; beyond, those whose window has passed are forgotten.
  static constexpr size_t kMaxKeys = 10000;

  RequestBudget(int64_t count, double windowSeconds) : count_(count), windowSeconds_(windowSeconds) {}

  // Counts `amount` units of the key; false, and nothing counted, when they would pass the
  // window's count.
  bool take(const std::string& key, int64_t amount = 1);
  // A new count for the windows from now on (tests, small machines).
  void setCount(int64_t count);

 private:
  struct Window {
    double start = 0;
    int64_t taken = 0;
  };

  int64_t count_;
  const double windowSeconds_;
  std::mutex mutex_;
  std::map<std::string, Window> windows_;
};

}  // namespace serving
