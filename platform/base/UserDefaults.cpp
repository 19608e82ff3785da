/*
 * Answers reads from a JSON object in memory that is loaded from a property list once, at
 * construction. The scalar, text and byte setters wrap their value and pass it to setObject, which
 * changes the object, raises the change count and rewrites the whole file under one hold of
 * mutex_. Scalar and text reads convert from the stored kind, while byte blocks, arrays and
 * dictionaries must match exactly. The mutex is not recursive, so code that already holds it calls
 * writeLocked, never a method that locks.
 */
#include "base/UserDefaults.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/PropertyList.h"

namespace base {

namespace {

constexpr const char* kStandardFileName = "com.zorvi.app.plist";

}  // namespace

UserDefaults& UserDefaults::standard() {
  // Created once (thread-safe static initialisation) and never destroyed, so it stays usable
  // from other threads and static destructors until the process ends.
  static UserDefaults* instance = new UserDefaults(Folders::preferences() / kStandardFileName);
  return *instance;
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) { load(); }

// Raises the count even when nothing is read, so a new store starts at 1 and a reader that begins
// with 0 sees a difference at once.
void UserDefaults::load() {
  std::lock_guard lock(mutex_);
  values_ = Json::object();
  changes_.fetch_add(1, std::memory_order_acq_rel);
  std::error_code error;
  // No file is the normal state of a first start, so it leaves the store empty without a warning.
  if (!std::filesystem::exists(file_, error)) return;
  auto stored = plist::readFile(file_);
  if (stored && stored->is_object()) {
    values_ = std::move(*stored);
  } else {
    // An unreadable or foreign file: start empty; the next write replaces it.
    log::warn("UserDefaults: ignoring unreadable preferences file " + file_.string());
  }
}

// The caller must hold mutex_, since values_ is read throughout the write. After a failure the
// values stay in memory and the next write carries them again.
bool UserDefaults::writeLocked() {
  std::filesystem::path folder = file_.parent_path();
  // A bare file name such as "a.plist" has an empty parent path and needs no folder.
  if (!folder.empty()) Folders::ensure(folder);
  if (plist::writeFile(file_, values_)) return true;
  log::warn("UserDefaults: could not write " + file_.string());
  return false;
}

std::optional<Json> UserDefaults::objectForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  // Returned as a copy, because a reference into values_ could be changed by another thread once
  // the lock is released.
  return *found;
}

bool UserDefaults::hasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.contains(key);
}

bool UserDefaults::boolForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return false;
  const Json& value = *found;
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>();
    // JSON keeps signed and unsigned integers as separate kinds; without a case for both, one of
    // them would fall through to the default.
    case Json::value_t::number_integer:
      return value.get<int64_t>() != 0;
    case Json::value_t::number_unsigned:
      return value.get<uint64_t>() != 0;
    case Json::value_t::number_float: {
      double number = value.get<double>();
      return number != 0.0 && !std::isnan(number);  // NaN counts as no value: false
    }
    case Json::value_t::string:
      return boolValue(value.get_ref<const std::string&>());
    // Byte blocks, arrays and dictionaries have no truth value here, so they read like a missing
    // key.
    default:
      return false;
  }
}

int64_t UserDefaults::integerForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return 0;
  const Json& value = *found;
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>() ? 1 : 0;
    case Json::value_t::number_integer:
      return value.get<int64_t>();
    case Json::value_t::number_unsigned: {
      uint64_t number = value.get<uint64_t>();
      constexpr auto kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
      // Values above the signed range stop at its top instead of wrapping to a negative number:
      // 9223372036854775808 reads as 9223372036854775807.
      return number > kMax ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(number);
    }
    case Json::value_t::number_float:
      // A plain cast of a double outside the int64_t range is undefined behaviour, so the
      // conversion goes through a helper.
      return clampToInteger(value.get<double>());
    case Json::value_t::string:
      return integerValue(value.get_ref<const std::string&>());
    default:
      return 0;
  }
}

double UserDefaults::doubleForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return 0.0;
  const Json& value = *found;
  switch (value.type()) {
    case Json::value_t::boolean:
      return value.get<bool>() ? 1.0 : 0.0;
    case Json::value_t::number_integer:
      // A double is exact for whole numbers only up to 2^53; beyond that the result is rounded, so
      // 9007199254740993 reads as 9007199254740992.
      return static_cast<double>(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return static_cast<double>(value.get<uint64_t>());
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::string:
      return doubleValue(value.get_ref<const std::string&>());
    default:
      return 0.0;
  }
}

std::optional<std::string> UserDefaults::stringForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  const Json& value = *found;
  switch (value.type()) {
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::boolean:
      // A flag stored by setBool reads as "1" or "0", not as "true" or "false".
      return std::string(value.get<bool>() ? "1" : "0");
    case Json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case Json::value_t::number_float:
      return describeNumber(value.get<double>());
    default:
      return std::nullopt;
  }
}

std::optional<std::vector<uint8_t>> UserDefaults::dataForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  // Texts are not turned into bytes: a value of another kind gives the same answer as a missing
  // key.
  if (found == values_.end() || !found->is_binary()) return std::nullopt;
  const auto& bytes = found->get_binary();
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::optional<Json> UserDefaults::arrayForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end() || !found->is_array()) return std::nullopt;
  return *found;
}

std::optional<Json> UserDefaults::dictionaryForKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto found = values_.find(key);
  if (found == values_.end() || !found->is_object()) return std::nullopt;
  return *found;
}

// Each call counts as a change and writes the file on the caller's thread, even when the new value
// equals the old one or a null is set for an absent key.
void UserDefaults::setObject(const std::string& key, Json value) {
  std::lock_guard lock(mutex_);
  // A discarded value is what a failed JSON parse leaves behind; it is treated like null and
  // removes the key.
  if (value.is_null() || value.is_discarded()) {
    values_.erase(key);
  } else {
    values_[key] = std::move(value);
  }
  // Raised before the write and whatever its outcome, because readers see values_ in memory, not
  // the file.
  changes_.fetch_add(1, std::memory_order_acq_rel);
  // The result is dropped, so a setter's caller learns of a failed write only from the log;
  // synchronize returns it.
  writeLocked();
}

void UserDefaults::setBool(const std::string& key, bool value) { setObject(key, Json(value)); }

void UserDefaults::setInteger(const std::string& key, int64_t value) {
  setObject(key, Json(value));
}

void UserDefaults::setDouble(const std::string& key, double value) { setObject(key, Json(value)); }

void UserDefaults::setString(const std::string& key, const std::string& value) {
  setObject(key, Json(value));
}

void UserDefaults::setData(const std::string& key, const std::vector<uint8_t>& bytes) {
  // Wrapped as binary on purpose: a plain vector would become a JSON array of numbers, which
  // dataForKey does not accept.
  setObject(key, Json::binary(bytes));
}

void UserDefaults::removeObjectForKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Removing what is not there leaves the file as it is: no write on the caller's thread.
  if (values_.erase(key) == 0) return;
  changes_.fetch_add(1, std::memory_order_acq_rel);
  writeLocked();
}

// The setters have already tried to write, so this serves to try again after a failure and to
// learn the result.
bool UserDefaults::synchronize() {
  std::lock_guard lock(mutex_);
  return writeLocked();
}

Json UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(mutex_);
  return values_;
}

}  // namespace base
