#pragma once
// The shared in-memory cache of named pictures: each installed picture is decoded once and kept
// under its name for the rest of the process.

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace ui {
class Image;
}

class MImageCache {
 public:
  static MImageCache& sharedImageCache();

  MImageCache(const MImageCache&) = delete;
  MImageCache& operator=(const MImageCache&) = delete;

  // The picture kept under the name, else the installed picture of that name, which is then kept.
  // nullptr for an empty name; an empty image (not kept) when no such picture is installed.
  std::shared_ptr<ui::Image> imageFromKey(const std::string& name);
  // Pictures kept under a key of the caller's (the downloader keeps them under their addresses);
  // nullptr when none is kept.
  std::shared_ptr<ui::Image> cachedImage(const std::string& key);
  void storeImage(const std::string& key, std::shared_ptr<ui::Image> image);
  // Forgets the picture kept under the key, if any.
  void removeImageForKey(const std::string& key);
  // Forgets every picture kept in memory.
  void clearMemory();

 private:
  MImageCache() = default;

  std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ui::Image>> images_;
};
