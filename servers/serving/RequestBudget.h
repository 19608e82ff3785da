#pragma once
// A budget of requests per key (a session) in a window of time: the first `count` requests of a
// window are taken, further ones refused until the window has passed. Time is the stand-ins'
// clock (the process clock). Safe from any thread.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace serving {

class RequestBudget {
 public:
  // Keys kept at most; beyond, those whose window has passed are forgotten.
  static constexpr size_t kMaxKeys = 10000;

  RequestBudget(int count, double windowSeconds) : count_(count), windowSeconds_(windowSeconds) {}

  // Counts a request of the key; false when the key's window has had its count.
  bool take(const std::string& key);

 private:
  struct Window {
    double start = 0;
    int taken = 0;
  };

  const int count_;
  const double windowSeconds_;
  std::mutex mutex_;
  std::map<std::string, Window> windows_;
};

}  // namespace serving
