#include "app/MImageCache.h"

#include "ui/Image.h"

MImageCache& MImageCache::sharedImageCache() {
  static MImageCache instance;
  return instance;
}

std::shared_ptr<ui::Image> MImageCache::imageFromKey(const std::string& name) {
  if (name.empty()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    if (auto found = images_.find(name); found != images_.end()) return found->second;
  }
  // Decoded outside the lock; when two threads race for one name, the first one kept wins.
  std::shared_ptr<ui::Image> image = ui::Image::named(name);
  if (image->isEmpty()) return image;
  std::lock_guard lock(mutex_);
  return images_.try_emplace(name, std::move(image)).first->second;
}

std::shared_ptr<ui::Image> MImageCache::cachedImage(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto found = images_.find(key);
  return found == images_.end() ? nullptr : found->second;
}

void MImageCache::storeImage(const std::string& key, std::shared_ptr<ui::Image> image) {
  if (key.empty() || !image) return;
  std::lock_guard lock(mutex_);
  images_[key] = std::move(image);
}

void MImageCache::removeImageForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  images_.erase(key);
}

void MImageCache::clearMemory() {
  std::lock_guard lock(mutex_);
  images_.clear();
}
