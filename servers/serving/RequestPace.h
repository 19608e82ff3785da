#pragma once
// A pace per key (an address): a burst of requests is taken at once, and after it one more each
// time a share of time has passed, so that a busy key is slowed to a steady pace rather than shut
// out for a long window. A request ahead of the pace may also take a turn: the time it is its
// turn, one share after the turn before it, so that a busy key's requests are answered late, in
// the order they came, rather than refused. Time is the stand-ins' clock (the process clock).
// Safe from any thread.

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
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
  // Counts a request of the key and gives the time of its turn (now while the key is within its
  // pace); nothing, and nothing counted, when its turn would come later than `longestWait`
  // seconds from now.
  std::optional<double> turn(const std::string& key, double longestWait);

 private:
  // Requests left to take at once (below 0 when turns are given out ahead of the pace).
  struct Left {
    double requests = 0;
    double at = 0;
  };
  // What the key has left now (under mutex_), forgetting keys back at their whole burst when
  // too many are kept.
  Left leftNow(const std::string& key, double now);

  const double burst_;
  const double secondsEach_;
  std::mutex mutex_;
  std::map<std::string, Left> left_;
};

}  // namespace serving
