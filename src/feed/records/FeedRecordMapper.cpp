/*
 * Reads single typed values out of server dictionaries, with the number and boolean forms built on
 * the app's shared field readers.
 */
#include "feed/records/FeedRecordMapper.h"

#include <cmath>

#include "app/GameCommon.h"

std::string FeedRecordMapper::text(const base::Json& dict, const char* key) { return GameCommon::fieldText(dict, key); }

int64_t FeedRecordMapper::integer(const base::Json& dict, const char* key) {
  const double value = GameCommon::fieldNumber(dict, key);
  // NaN and infinity become 0, and a fraction is cut towards zero: 2.9 gives 2.
  return std::isfinite(value) ? static_cast<int64_t>(value) : 0;
}

uint64_t FeedRecordMapper::unsignedInteger(const base::Json& dict, const char* key) {
  const int64_t value = integer(dict, key);
  // A negative number becomes 0 instead of wrapping to a huge count.
  return value > 0 ? static_cast<uint64_t>(value) : 0;
}

bool FeedRecordMapper::boolean(const base::Json& dict, const char* key) {
  auto it = dict.find(key);
  if (it == dict.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  const std::string value = text(dict, key);
  return value == "true" || integer(dict, key) != 0;
}
