/*
 * Keeps JSON values in a map backed by one file per key. A lookup tries the map first and fills it
 * from disk on a miss, while storing and removing change both under the same mutex.
 */
#include "base/KeyValueCache.h"

#include "base/Digest.h"
#include "base/Folders.h"

namespace base {

KeyValueCache::KeyValueCache(std::string name) : name_(std::move(name)) {
  if (isSafeFileName(name_)) folder_ = Folders::caches() / name_;
}

std::optional<std::filesystem::path> KeyValueCache::fileOf(const std::string& key) const {
  if (!folder_) return std::nullopt;
  return *folder_ / sha1Hex(key);
}

std::optional<Json> KeyValueCache::objectForKey(const std::string& key) {
  if (!folder_) return std::nullopt;
  std::lock_guard lock(mutex_);
  if (auto it = memory_.find(key); it != memory_.end()) return it->second;
  const auto bytes = readFile(*fileOf(key));
  if (!bytes) return std::nullopt;
  auto value = parseJson(*bytes);
  if (!value) return std::nullopt;
  // Only a parsed value is remembered, so a missing or unreadable file is tried again on the next
  // call.
  memory_[key] = *value;
  return value;
}

void KeyValueCache::setObject(const Json& value, const std::string& key) {
  if (!folder_) return;
  std::lock_guard lock(mutex_);
  memory_[key] = value;
  if (Folders::ensure(*folder_)) writeFileAtomically(*fileOf(key), value.dump());
}

void KeyValueCache::removeObjectForKey(const std::string& key) {
  if (!folder_) return;
  std::lock_guard lock(mutex_);
  memory_.erase(key);
  std::error_code error;
  // The error_code overload reports a failure without throwing.
  std::filesystem::remove(*fileOf(key), error);
}

}  // namespace base
