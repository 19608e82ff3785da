#pragma once
// Bounds guessing (of passwords, by a number or from an address): a key's wrong tries are
// counted, and after its free tries each next try must wait a delay that doubles with every wrong
// one; after its last try the key is locked for minutes. A key that stays quiet long enough is
// forgotten; a right try forgets it at once. Time is the stand-ins' clock (the process clock),
// so a test moves it instead of waiting. Safe from any thread.

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace serving {

class GuessLimiter {
 public:
  struct Policy {
    // Wrong tries taken with no wait.
    int freeTries = 3;
    // The wait after the first wrong try beyond the free ones, doubling with each further one up
    // to the longest.
    double firstDelaySeconds = 1;
    double longestDelaySeconds = 60;
    // The wrong tries after which the key is locked, and for how long.
    int lockTries = 10;
    double lockSeconds = 15 * 60;
    // A key without a wrong try for this long starts anew.
    double forgetSeconds = 15 * 60;
  };
  // What a key must do before its next try.
  struct Wait {
    double seconds = 0;
    bool locked = false;
  };
  // Keys kept at most; beyond, the ones that wait for nothing are forgotten.
  static constexpr size_t kMaxKeys = 10000;

  explicit GuessLimiter(Policy policy) : policy_(policy) {}

  // Nothing to wait (seconds 0) when the key may try now.
  Wait waitFor(const std::string& key);
  void failed(const std::string& key);
  void succeeded(const std::string& key);

 private:
  struct Tries {
    int wrong = 0;
    double lastWrong = 0;
    double nextTry = 0;
  };
  // Under mutex_.
  void forgetQuiet(double now);

  const Policy policy_;
  std::mutex mutex_;
  std::map<std::string, Tries> tries_;
};

}  // namespace serving
