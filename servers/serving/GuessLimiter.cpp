/*
 * Works out from a key's past wrong tries how long it must wait. A caller asks waitFor before
 * checking a guess, then reports failed or succeeded; a wrong try reported during a wait still
 * counts. These three share one map, so each holds the mutex throughout.
 */
#include "serving/GuessLimiter.h"

#include <algorithm>
#include <cmath>

#include "base/Clock.h"

namespace serving {

GuessLimiter::Wait GuessLimiter::waitFor(const std::string& key) {
  std::lock_guard lock(mutex_);
  const double now = base::now();
  const auto found = tries_.find(key);
  if (found == tries_.end()) return {};
  if (now - found->second.lastWrong >= policy_.forgetSeconds && now >= found->second.nextTry) {
    tries_.erase(found);
    return {};
  }
  if (now >= found->second.nextTry) return {};
  return {found->second.nextTry - now, found->second.wrong >= policy_.lockTries};
}

void GuessLimiter::failed(const std::string& key) {
  std::lock_guard lock(mutex_);
  const double now = base::now();
  if (tries_.size() >= kMaxKeys) forgetQuiet(now);
  Tries& tries = tries_[key];
  if (tries.wrong > 0 && now - tries.lastWrong >= policy_.forgetSeconds && now >= tries.nextTry)
    tries = Tries{};
  ++tries.wrong;
  tries.lastWrong = now;
  if (tries.wrong >= policy_.lockTries) {
    tries.nextTry = now + policy_.lockSeconds;
  } else if (tries.wrong > policy_.freeTries) {
    // With 3 free tries and a first delay of 1 second, wrong try 4 gives beyond 0 and a 1 second
    // wait, try 6 gives 4 seconds; the cap of 30 bounds the exponent.
    const int beyond = std::min(tries.wrong - policy_.freeTries - 1, 30);
    tries.nextTry = now + std::min(policy_.longestDelaySeconds,
                                   policy_.firstDelaySeconds * std::ldexp(1.0, beyond));
  }
}

void GuessLimiter::succeeded(const std::string& key) {
  std::lock_guard lock(mutex_);
  tries_.erase(key);
}

void GuessLimiter::forgetQuiet(double now) {
  for (auto it = tries_.begin(); it != tries_.end();) {
    if (now >= it->second.nextTry) {
      it = tries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace serving
