#pragma once
// The shared in-memory cache of pictures. Installed pictures, asked for by name, are decoded once
// and kept for the rest of the process (there are only so many). Pictures callers keep under keys
// of their own (the downloader keeps every picture it loads under its address) are kept up to a
// bound of decoded bytes, the least recently used going first, so that a long session of new
// pictures does not hold every one it ever showed.

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ui {
class Image;
}

class MImageCache {
 public:
  // The decoded bytes (four a pixel) of the pictures kept under callers' keys. The picture stored
  // last is kept even when it alone is larger.
  static constexpr size_t kMaxStoredBytes = 64 * 1024 * 1024;

  static MImageCache& sharedImageCache();

  MImageCache(const MImageCache&) = delete;
  MImageCache& operator=(const MImageCache&) = delete;

  // The picture kept under the name, else the installed picture of that name, which is then kept.
  // nullptr for an empty name; an empty image (not kept) when no such picture is installed.
  std::shared_ptr<ui::Image> imageFromKey(const std::string& name);
  // Pictures kept under a key of the caller's (the downloader keeps them under their addresses);
  // nullptr when none is kept. A picture found counts as used now.
  std::shared_ptr<ui::Image> cachedImage(const std::string& key);
  void storeImage(const std::string& key, std::shared_ptr<ui::Image> image);
  // Forgets the picture kept under the key, if any.
  void removeImageForKey(const std::string& key);
  // Forgets every picture kept in memory.
  void clearMemory();

 private:
  struct Stored {
    std::shared_ptr<ui::Image> image;
    size_t bytes = 0;
    // Its place in uses_.
    std::list<std::string>::iterator use;
  };

  MImageCache() = default;

  // The kept picture of the key (installed or stored), marking a stored one used; nullptr when none.
  std::shared_ptr<ui::Image> findLocked(const std::string& key);
  void forgetStoredLocked(const std::string& key);

  std::mutex mutex_;
  // Installed pictures by name.
  std::map<std::string, std::shared_ptr<ui::Image>> named_;
  // Pictures stored under callers' keys, and their keys, the most recently used first.
  std::map<std::string, Stored> stored_;
  std::list<std::string> uses_;
  size_t storedBytes_ = 0;
};
