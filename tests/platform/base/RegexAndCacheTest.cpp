// Regular expressions with match ranges in UTF-16 units over CJK text, and the named cache of
// JSON values that keeps them in memory and in private files named by the key's digest.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/KeyValueCache.h"
#include "base/Regex.h"

namespace regex_and_cache_test {

using Match = base::Regex::Match;

TEST(Regex, MatchesCountUtf16UnitsAndTakeCjkRanges) {
  base::Regex cjk("[一-龥]+");
  // "ab" then two ideographs, a four-byte character (two units), then one ideograph.
  EXPECT_EQ(cjk.matchesInString("ab中文\xF0\x9F\x98\x80字"), (std::vector<Match>{{2, 2}, {6, 1}}));
  base::Regex shortest("#[^#]+?#");
  EXPECT_EQ(shortest.matchesInString("#a##b#"), (std::vector<Match>{{0, 3}, {3, 3}}));
  base::Regex broken("([");
  EXPECT_FALSE(broken.isValid());
  EXPECT_TRUE(broken.matchesInString("([").empty());
}

TEST(KeyValueCache, KeepsValuesAcrossInstancesAndRefusesUnsafeNames) {
  const std::string key = "../../outside/key";
  {
    base::KeyValueCache cache("pages_1");
    cache.setObject(base::Json{{"a", 1}}, key);
    EXPECT_EQ(cache.objectForKey(key), (base::Json{{"a", 1}}));
  }
  // A new instance reads the disk; every file stays in the cache's folder.
  base::KeyValueCache again("pages_1");
  EXPECT_EQ(again.objectForKey(key), (base::Json{{"a", 1}}));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(base::Folders::caches() / "pages_1")) {
    EXPECT_EQ(entry.path().parent_path(), base::Folders::caches() / "pages_1");
    ++files;
  }
  EXPECT_EQ(files, 1u);
  again.removeObjectForKey(key);
  EXPECT_EQ(base::KeyValueCache("pages_1").objectForKey(key), std::nullopt);

  for (const char* name : {"a/b", "..", ""}) {
    base::KeyValueCache unsafe(name);
    EXPECT_FALSE(unsafe.isUsable());
    unsafe.setObject(base::Json(1), "k");
    EXPECT_EQ(unsafe.objectForKey("k"), std::nullopt);
  }
  std::filesystem::remove_all(base::Folders::caches() / "pages_1");
}

}  // namespace regex_and_cache_test
