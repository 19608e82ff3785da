/*
 * Holds pictures in two maps under one mutex: named_ without a limit, and stored_ with a byte
 * bound and a list of keys in order of use. A lookup tries stored_ first, then named_, and only
 * imageFromKey() goes on to load an installed picture. Methods ending in Locked expect the caller
 * to hold the mutex. stored_, uses_ and storedBytes_ must change together.
 */
#include "app/MImageCache.h"

#include <algorithm>

#include "ui/Image.h"

namespace {

size_t decodedBytes(const ui::Image& image) {
  // Clamping keeps a negative size from turning into a huge unsigned one. A picture of 1000 by 500
  // pixels counts as 2,000,000 bytes.
  return static_cast<size_t>(std::max(image.pixelWidth(), 0)) * static_cast<size_t>(std::max(image.pixelHeight(), 0)) * 4;
}

}  // namespace

MImageCache& MImageCache::sharedImageCache() {
  static MImageCache instance;
  return instance;
}

std::shared_ptr<ui::Image> MImageCache::findLocked(const std::string& key) {
  if (auto stored = stored_.find(key); stored != stored_.end()) {
    // splice moves the node without invalidating iterators, so the entry's use stays right.
    uses_.splice(uses_.begin(), uses_, stored->second.use);
    return stored->second.image;
  }
  if (auto named = named_.find(key); named != named_.end()) return named->second;
  return nullptr;
}

void MImageCache::forgetStoredLocked(const std::string& key) {
  auto stored = stored_.find(key);
  if (stored == stored_.end()) return;
  storedBytes_ -= stored->second.bytes;
  uses_.erase(stored->second.use);
  stored_.erase(stored);
}

std::shared_ptr<ui::Image> MImageCache::imageFromKey(const std::string& name) {
  if (name.empty()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    if (auto found = findLocked(name)) return found;
  }
  // Decoded outside the lock; when two threads race for one name, the first one kept wins.
  std::shared_ptr<ui::Image> image = ui::Image::named(name);
  if (image->isEmpty()) return image;
  std::lock_guard lock(mutex_);
  if (auto found = findLocked(name)) return found;
  return named_.try_emplace(name, std::move(image)).first->second;
}

std::shared_ptr<ui::Image> MImageCache::cachedImage(const std::string& key) {
  std::lock_guard lock(mutex_);
  return findLocked(key);
}

void MImageCache::storeImage(const std::string& key, std::shared_ptr<ui::Image> image) {
  if (key.empty() || !image) return;
  std::lock_guard lock(mutex_);
  named_.erase(key);
  forgetStoredLocked(key);
  uses_.push_front(key);
  // Measured before the image is moved from on the next line.
  const size_t bytes = decodedBytes(*image);
  stored_.emplace(key, Stored{std::move(image), bytes, uses_.begin()});
  storedBytes_ += bytes;
  // The least recently used go until the rest fits; the one just stored stays.
  while (storedBytes_ > kMaxStoredBytes && uses_.size() > 1) {
    // Copied because forgetStoredLocked() erases the list node that holds this text.
    const std::string oldest = uses_.back();
    forgetStoredLocked(oldest);
  }
}

void MImageCache::removeImageForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  named_.erase(key);
  forgetStoredLocked(key);
}

void MImageCache::clearMemory() {
  std::lock_guard lock(mutex_);
  named_.clear();
  stored_.clear();
  uses_.clear();
  storedBytes_ = 0;
}
