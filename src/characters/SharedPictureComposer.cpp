/*
 * Hands a picture to the "SendNewsViewController" screen by way of the image cache, since the
 * screen's parameters carry a key rather than the picture. The entry is stored just before the
 * screen is made and removed right after.
 */
#include "characters/SharedPictureComposer.h"

#include "app/ScreenRegistry.h"
#include "app/MImageCache.h"

namespace {

// The picture's key in the cache: apart from the names of installed pictures and the addresses the
// downloader keeps.
constexpr const char* kPictureKeyPrefix = "composer-picture:";

}  // namespace

std::shared_ptr<ui::ViewController> SharedPictureComposer::make(const std::shared_ptr<ui::Image>& picture,
                                                                const std::string& imageName,
                                                                const std::string& defaultContent) {
  const std::string key = kPictureKeyPrefix + imageName;
  MImageCache& cache = MImageCache::sharedImageCache();
  // For "a.png" the key is "composer-picture:a.png". It leads to the picture only while make runs,
  // so the store must come before it and the removal after.
  cache.storeImage(key, picture);
  auto composer = ScreenRegistry::make("SendNewsViewController", base::Json{{"titleImage", key},
                                                                           {"titleImageName", imageName},
                                                                           {"isComeFromMe", false},
                                                                           {"defaultContent", defaultContent}});
  cache.removeImageForKey(key);
  return composer;
}
