// The shared response cache: emptying it runs the engine's clearer while one is installed and is
// counted either way.

#include "ui/URLCache.h"

#include <gtest/gtest.h>

namespace url_cache_test {

namespace {

TEST(URLCacheTest, EmptyingRunsTheInstalledClearerAndIsCountedWithoutOne) {
  auto& cache = ui::URLCache::sharedURLCache();
  const int64_t before = cache.removals();
  int cleared = 0;
  cache.setClearer([&] { ++cleared; });
  cache.removeAllCachedResponses();
  cache.removeAllCachedResponses();
  EXPECT_EQ(cleared, 2);
  cache.setClearer({});
  cache.removeAllCachedResponses();
  EXPECT_EQ(cleared, 2) << "no engine, nothing to clear";
  EXPECT_EQ(cache.removals(), before + 3);
}

}  // namespace

}  // namespace url_cache_test
