#pragma once
// A named cache of JSON values in memory and on disk: the folder of its name under the caches
// folder, one private file per key, named by the key's digest (so any key makes a safe file
// name). A cache whose name is not a safe file name keeps nothing.

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "base/Json.h"

namespace base {

class KeyValueCache {
 public:
  explicit KeyValueCache(std::string name);

  const std::string& name() const { return name_; }
  // False when the name was refused: the cache then stores and finds nothing.
  bool isUsable() const { return folder_.has_value(); }

  std::optional<Json> objectForKey(const std::string& key);
  void setObject(const Json& value, const std::string& key);
  void removeObjectForKey(const std::string& key);

 private:
  std::optional<std::filesystem::path> fileOf(const std::string& key) const;

  std::string name_;
  std::optional<std::filesystem::path> folder_;
  std::mutex mutex_;
  std::map<std::string, Json> memory_;
};

}  // namespace base
