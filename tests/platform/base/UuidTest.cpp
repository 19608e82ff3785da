/*
 * Checks the two text forms of a generated UUID by pattern, 1000 draws each, then draws from four
 * threads at once and counts the distinct results.
 */
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Uuid.h"

namespace uuid_test {

namespace {

TEST(Uuid, IsAnUppercaseVersion4UuidWithDashes) {
  const std::regex form("^[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}$");
  for (int i = 0; i < 1000; ++i) {
    std::string uuid = base::uuidString();
    ASSERT_TRUE(std::regex_match(uuid, form)) << uuid;
  }
}

TEST(Uuid, Hex32IsTheSameDigitsWithoutDashes) {
  // Without dashes the version digit is the 13th and the variant digit the 17th: 12 + 1 + 3 + 1 +
  // 15 = 32 digits.
  const std::regex form("^[0-9A-F]{12}4[0-9A-F]{3}[89AB][0-9A-F]{15}$");
  for (int i = 0; i < 1000; ++i) {
    std::string hex = base::uuidHex32();
    ASSERT_EQ(hex.size(), 32u);
    ASSERT_TRUE(std::regex_match(hex, form)) << hex;
  }
}

TEST(Uuid, AreUniqueAcrossThreads) {
  constexpr int kThreads = 4;
  constexpr int kEach = 5000;
  std::vector<std::vector<std::string>> made(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&made, t] {
      for (int i = 0; i < kEach; ++i) {
        // Each thread appends only to its own inner vector, and the outer one is never resized
        // while they run, so the lists need no lock.
        made[t].push_back(i % 2 ? base::uuidString() : base::uuidHex32());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::set<std::string> unique;
  for (const auto& list : made) {
    for (std::string uuid : list) {
      // Both forms are reduced to bare digits, so a dashed and an undashed copy of the same UUID
      // would count as a duplicate.
      uuid.erase(std::remove(uuid.begin(), uuid.end(), '-'), uuid.end());
      unique.insert(uuid);
    }
  }
  EXPECT_EQ(unique.size(), static_cast<size_t>(kThreads * kEach));
}

}  // namespace

}  // namespace uuid_test
