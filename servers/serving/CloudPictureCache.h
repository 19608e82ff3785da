#pragma once
// The sizes of pictures the cloud storage made lately, so that a picture asked again at a size
// (every chat shows the same thumbnails) is not made again. Small and bounded: a few dozen
// pictures and a few megabytes, the least recently used going first. Safe from any thread.

#include <cstddef>
#include <list>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace serving {

class CloudPictureCache {
 public:
  static constexpr size_t kMaxEntries = 64;
  static constexpr size_t kMaxBytes = 32 * 1024 * 1024;
  // A picture larger than this is made each time it is asked for.
  static constexpr size_t kMaxEntryBytes = 4 * 1024 * 1024;

  // The picture kept under the name (which says the file, its version and the size).
  std::optional<std::string> find(const std::string& name);
  void keep(const std::string& name, std::string bytes);
  size_t size() const;

 private:
  struct Entry {
    std::string name;
    std::string bytes;
  };

  mutable std::mutex mutex_;
  // Most recently used first.
  std::list<Entry> entries_;
  std::unordered_map<std::string, std::list<Entry>::iterator> byName_;
  size_t bytes_ = 0;
};

}  // namespace serving
