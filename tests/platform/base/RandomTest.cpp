// The process's random whole numbers: every value of a range and only those, the same numbers
// after the same seed, and empty ranges.

#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "base/Random.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void TearDown() override { base::reseedRandom(); }
};

TEST_F(RandomTest, EveryValueOfTheRangeComesAndNoOther) {
  base::seedRandom(7);
  std::map<int64_t, int> seen;
  for (int i = 0; i < 3000; ++i) ++seen[base::randomInRange(1, 3)];
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [value, count] : seen) {
    EXPECT_GE(value, 1);
    EXPECT_LE(value, 3);
    // Uniform: each near a third.
    EXPECT_GT(count, 850) << value;
    EXPECT_LT(count, 1150) << value;
  }
}

TEST_F(RandomTest, TheSameSeedGivesTheSameNumbers) {
  const auto draw = [] {
    std::vector<int64_t> out;
    for (int i = 0; i < 50; ++i) out.push_back(base::randomInRange(-1000000, 1000000));
    return out;
  };
  base::seedRandom(42);
  const auto first = draw();
  base::seedRandom(42);
  EXPECT_EQ(draw(), first);
  base::seedRandom(43);
  EXPECT_NE(draw(), first);
}

TEST_F(RandomTest, ASingleOrEmptyRangeGivesItsLowEnd) {
  EXPECT_EQ(base::randomInRange(5, 5), 5);
  EXPECT_EQ(base::randomInRange(9, 2), 9);
}

}  // namespace
