#pragma once
// The user-defaults store: typed values under text keys, kept in the home's
// Library/Preferences and written atomically. Safe to use from several threads.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace base {

class UserDefaults {
 public:
  // The store of the process, in Library/Preferences of the home folder.
  static UserDefaults& standard();

  // A store kept in the given file (loaded now if it exists).
  explicit UserDefaults(std::filesystem::path file);

  // Any value, as JSON; byte blocks are JSON binary values. nullopt when absent.
  std::optional<Json> objectForKey(const std::string& key) const;
  bool hasKey(const std::string& key) const;

  // Typed reads follow the platform's conversions: a missing key gives false / 0 / 0.0 /
  // nullopt; numbers and texts convert to booleans and numbers ("1", "YES", "true" are true).
  bool boolForKey(const std::string& key) const;
  int64_t integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;
  // A text, or a number written as text; nullopt for other kinds.
  std::optional<std::string> stringForKey(const std::string& key) const;
  std::optional<std::vector<uint8_t>> dataForKey(const std::string& key) const;
  std::optional<Json> arrayForKey(const std::string& key) const;
  std::optional<Json> dictionaryForKey(const std::string& key) const;

  // Setting a null JSON value removes the key.
  void setObject(const std::string& key, Json value);
  void setBool(const std::string& key, bool value);
  void setInteger(const std::string& key, int64_t value);
  void setDouble(const std::string& key, double value);
  void setString(const std::string& key, const std::string& value);
  void setData(const std::string& key, const std::vector<uint8_t>& bytes);
  void removeObjectForKey(const std::string& key);

  // Writes the store to disk now. Returns whether the write succeeded.
  bool synchronize();

  // How many times the values changed: a reader that keeps what it read needs to read again only
  // once this differs from what it was then.
  uint64_t changeCount() const { return changes_.load(std::memory_order_acquire); }

  // Every key and value (for tests and diagnostics).
  Json dictionaryRepresentation() const;
  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  bool writeLocked();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  Json values_ = Json::object();
  // Raised under the mutex with every change of values_, before the lock is let go.
  std::atomic<uint64_t> changes_ = 0;
};

}  // namespace base
