/*
 * Keeps pictures in a list ordered by last use, with a map from name to list position; both change
 * together under one mutex.
 */
#include "serving/CloudPictureCache.h"

namespace serving {

std::optional<std::string> CloudPictureCache::find(const std::string& name) {
  std::lock_guard lock(mutex_);
  const auto found = byName_.find(name);
  if (found == byName_.end()) return std::nullopt;
  // Splicing moves the entry without invalidating its iterator, so the map stays right.
  entries_.splice(entries_.begin(), entries_, found->second);
  return found->second->bytes;
}

void CloudPictureCache::keep(const std::string& name, std::string bytes) {
  if (bytes.size() > kMaxEntryBytes) return;
  std::lock_guard lock(mutex_);
  if (const auto found = byName_.find(name); found != byName_.end()) {
    bytes_ -= found->second->bytes.size();
    entries_.erase(found->second);
    byName_.erase(found);
  }
  bytes_ += bytes.size();
  entries_.push_front(Entry{name, std::move(bytes)});
  byName_[name] = entries_.begin();
  // The newest entry survives, as one entry's limit is below the total.
  while (entries_.size() > kMaxEntries || bytes_ > kMaxBytes) {
    bytes_ -= entries_.back().bytes.size();
    // The name is read from the entry, so the map goes first.
    byName_.erase(entries_.back().name);
    entries_.pop_back();
  }
}

size_t CloudPictureCache::size() const {
  std::lock_guard lock(mutex_);
  return entries_.size();
}

}  // namespace serving
