/*
 * Turns JSON values into text or 64-bit integers, answering a wrong type or an unreadable number
 * with an empty text, a zero or a fallback. The field readers look up the key and pass what they
 * find to the value readers. Numeric fields go through text first, so a number and its text form
 * end in the same parser.
 */
#include "serving/FieldReader.h"

#include <exception>

namespace serving {

std::string FieldReader::text(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return {};
}

std::string FieldReader::field(const base::Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  return found == object.end() ? std::string() : text(*found);
}

std::string FieldReader::paramText(const base::Json& value) {
  if (value.is_boolean()) return value.dump();
  return text(value);
}

std::string FieldReader::integerText(const base::Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return value.dump();
  return {};
}

std::string FieldReader::integerField(const base::Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  return found == object.end() ? std::string() : integerText(*found);
}

std::string FieldReader::anyField(const base::Json& object, std::string_view key) {
  if (!object.is_object()) return {};
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return {};
  return found->is_string() ? found->get<std::string>() : found->dump();
}

int64_t FieldReader::number(std::string_view text, int64_t fallback) {
  try {
    // std::stoll stops at the first character that is no digit, so "12abc" gives 12. "abc" and a
    // number beyond 64 bits throw, and the catch turns both into the fallback.
    return text.empty() ? fallback : std::stoll(std::string(text));
  } catch (const std::exception&) {
    return fallback;
  }
}

int64_t FieldReader::numberField(const base::Json& object, std::string_view key, int64_t fallback) {
  // A missing field comes back as "", which number() answers with the fallback; 3.7 becomes "3.7"
  // and then 3.
  return number(field(object, key), fallback);
}

int64_t FieldReader::number(const base::Json& value) {
  if (value.is_number()) return value.get<int64_t>();
  return value.is_string() ? number(value.get<std::string>(), 0) : 0;
}

int64_t FieldReader::wholeNumber(std::string_view text, int64_t fallback) {
  if (text.empty()) return fallback;
  try {
    size_t used = 0;
    const long long value = std::stoll(std::string(text), &used);
    // `used` includes the blanks skipped in front, so " 12" passes as 12, while "12 " uses 2 of
    // its 3 characters and gives the fallback.
    return used == text.size() ? value : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

}  // namespace serving
