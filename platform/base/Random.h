#pragma once
// Uniform random whole numbers from the process's one source. The source starts from an
// unpredictable seed; tests seed it so that a run repeats.

#include <cstdint>

namespace base {

// A whole number from `low` to `high`, both included, each equally likely; `low` when the range
// is empty (high below low).
int64_t randomInRange(int64_t low, int64_t high);
// The numbers that follow depend only on the seed.
void seedRandom(uint64_t seed);
// Back to an unpredictable seed.
void reseedRandom();

}  // namespace base
