/*
 * Draws whole numbers from one engine shared by all threads, with a mutex held around each draw
 * and each reseeding.
 */
#include "base/Random.h"

#include <mutex>
#include <random>

namespace base {

namespace {

struct RandomSource {
  std::mutex mutex;
  std::mt19937_64 engine{std::random_device{}()};
};

RandomSource& randomSource() {
  static RandomSource source;
  return source;
}

}  // namespace

int64_t randomInRange(int64_t low, int64_t high) {
  // Equal bounds end here too: (5, 5) and (5, 3) both give 5 without advancing the engine.
  if (high <= low) return low;
  RandomSource& source = randomSource();
  std::lock_guard lock(source.mutex);
  return std::uniform_int_distribution<int64_t>(low, high)(source.engine);
}

void seedRandom(uint64_t seed) {
  RandomSource& source = randomSource();
  std::lock_guard lock(source.mutex);
  source.engine.seed(seed);
}

void reseedRandom() {
  RandomSource& source = randomSource();
  std::lock_guard lock(source.mutex);
  source.engine.seed(std::random_device{}());
}

}  // namespace base
