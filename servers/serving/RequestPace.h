#pragma once
// A pace per key (an address): a burst of requests is taken at once, and after it one more each
// time a share of time has passed, so that a busy key is slowed to a steady pace rather than shut
// out for a long window. Time is the stand-ins' clock (the process clock). Safe from any thread.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace serving {

class RequestPace {
 public:
  // Keys kept at most; beyond, those back at their whole burst are forgotten.
  static constexpr size_t kMaxKeys = 10000;

  // `burst` requests at once; one more every `secondsEach`.
  RequestPace(double burst, double secondsEach) : burst_(burst), secondsEach_(secondsEach) {}

  // Counts a request of the key; false, and nothing counted, when the key is ahead of its pace.
  bool take(const std::string& key);

 private:
  struct Left {
    double requests = 0;
    double at = 0;
  };

  const double burst_;
  const double secondsEach_;
  std::mutex mutex_;
  std::map<std::string, Left> left_;
};

}  // namespace serving
