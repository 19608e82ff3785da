// The shared picture cache keeps installed pictures for good and the pictures callers store (every
// picture the downloader loads) only up to its bound, the least recently used going first.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/MImageCache.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace mimage_cache_test {

namespace {

// A picture of a quarter of the bound.
constexpr int kSide = 2048;
static_assert(static_cast<size_t>(kSide) * kSide * 4 * 4 == MImageCache::kMaxStoredBytes);

std::shared_ptr<ui::Image> picture(int side) {
  auto context = ui::GraphicsContext::makeImageContext({static_cast<double>(side), static_cast<double>(side)}, 1);
  return context->makeImage();
}

class MImageCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { cache.clearMemory(); }
  void TearDown() override { cache.clearMemory(); }
  MImageCache& cache = MImageCache::sharedImageCache();
};

TEST_F(MImageCacheTest, StoredPicturesBeyondTheBoundGoLeastRecentlyUsedFirst) {
  const auto installed = cache.imageFromKey("people_man.png");
  ASSERT_TRUE(installed && !installed->isEmpty());
  // Four fill the bound; the first is used again, so the second is the oldest when a fifth comes.
  std::vector<std::shared_ptr<ui::Image>> pictures;
  for (int index = 0; index < 5; ++index) pictures.push_back(picture(kSide));
  for (int index = 0; index < 4; ++index) cache.storeImage("http://pictures/" + std::to_string(index), pictures[index]);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(cache.cachedImage("http://pictures/" + std::to_string(index)), pictures[index]);
  EXPECT_EQ(cache.cachedImage("http://pictures/0"), pictures[0]);
  cache.storeImage("http://pictures/4", pictures[4]);

  EXPECT_EQ(cache.cachedImage("http://pictures/1"), nullptr) << "the least recently used stays";
  for (int index : {0, 2, 3, 4}) EXPECT_EQ(cache.cachedImage("http://pictures/" + std::to_string(index)), pictures[index]);
  // Installed pictures are no part of the bound.
  EXPECT_EQ(cache.imageFromKey("people_man.png"), installed);
}

TEST_F(MImageCacheTest, APictureLargerThanTheBoundIsKeptUntilTheNextOne) {
  const auto small = picture(64);
  const auto huge = picture(kSide * 2 + 1);
  cache.storeImage("small", small);
  cache.storeImage("huge", huge);
  EXPECT_EQ(cache.cachedImage("huge"), huge);
  EXPECT_EQ(cache.cachedImage("small"), nullptr);

  cache.storeImage("small", small);
  EXPECT_EQ(cache.cachedImage("small"), small);
  EXPECT_EQ(cache.cachedImage("huge"), nullptr);
  // Storing again under a key replaces the picture, and forgetting frees its room.
  const auto other = picture(64);
  cache.storeImage("small", other);
  EXPECT_EQ(cache.cachedImage("small"), other);
  cache.removeImageForKey("small");
  EXPECT_EQ(cache.cachedImage("small"), nullptr);
  for (int index = 0; index < 4; ++index) cache.storeImage("fill-" + std::to_string(index), picture(kSide));
  for (int index = 0; index < 4; ++index) EXPECT_NE(cache.cachedImage("fill-" + std::to_string(index)), nullptr);
}

}  // namespace

}  // namespace mimage_cache_test
