#pragma once
// A value of a stored record as text: texts as they are, integers in decimal, anything else
// (and a missing key, or a record that is not a dictionary) "".

#include <cstdint>
#include <string>

#include "base/Json.h"

namespace serving {

inline std::string recordText(const base::Json& record, const char* key) {
  if (!record.is_object()) return {};
  const auto found = record.find(key);
  if (found == record.end()) return {};
  if (found->is_string()) return found->get<std::string>();
  if (found->is_number_integer()) return std::to_string(found->get<int64_t>());
  return {};
}

}  // namespace serving
