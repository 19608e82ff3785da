/*
 * Turns JSON values into the form an attribute type keeps, and gives them a text. Values being set
 * go through coerce(), which parses strings as a whole and leaves those that do not fit as they
 * were; values read from a column go through fromColumn(), which changes numbers only. coerce()
 * and folded() share text(). Nothing here keeps state, so calls may come in any order.
 */
#include "db/Values.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "base/Text.h"

namespace db::values {

namespace {

std::string_view trimmed(std::string_view text) {
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

// The plus sign is dropped by hand because from_chars does not take one. The end pointer must
// reach the end of the text, so "12abc" gives nothing, and neither does a number beyond int64_t.
std::optional<int64_t> parseInteger(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> parseReal(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan", which the finite check refuses; "1e400" fails as out of
  // range.
  if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size() ||
      !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

// An integral double in the exactly representable range becomes an integer, as SQLite's
// INTEGER affinity does.
base::Json integerOrReal(double value) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  // 3.0 becomes 3, while 3.5 and 1e16 stay doubles. The bound also keeps the cast within int64_t,
  // outside which it would be undefined.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) <= kExact) {
    return static_cast<int64_t>(value);
  }
  return value;
}

std::optional<double> numberOf(const base::Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return parseReal(value.get_ref<const std::string&>());
  return std::nullopt;
}

}  // namespace

std::string numberText(double value) {
  // 3.0 gives "3"; 2.5 and numbers from 1e15 up are left to fmt.
  if (std::isfinite(value) && std::trunc(value) == value && std::fabs(value) < 1e15) {
    return std::to_string(static_cast<int64_t>(value));
  }
  return fmt::format("{}", value);
}

std::string text(const base::Json& value) {
  switch (value.type()) {
    case base::Json::value_t::null: return {};
    case base::Json::value_t::string: return value.get<std::string>();
    case base::Json::value_t::boolean: return value.get<bool>() ? "1" : "0";
    case base::Json::value_t::number_integer: return std::to_string(value.get<int64_t>());
    // Read as unsigned, since a value above the int64_t maximum would turn negative in the case
    // above.
    case base::Json::value_t::number_unsigned: return std::to_string(value.get<uint64_t>());
    case base::Json::value_t::number_float: return numberText(value.get<double>());
    default: return base::toJsonText(value);
  }
}

base::Json folded(const base::Json& value) {
  if (value.is_null()) return nullptr;
  if (value.is_string()) return base::foldCase(value.get_ref<const std::string&>());
  return base::foldCase(text(value));
}

base::Json fromColumn(Type type, base::Json stored) {
  // Null and text that never became a number pass unchanged, whatever the type.
  if (!stored.is_number()) return stored;
  switch (type) {
    case Type::Boolean: return stored.get<double>() != 0;
    case Type::Double:
    case Type::Date: return stored.get<double>();
    default: return stored;
  }
}

bool keepsAsValue(Type type, const base::Json& value) {
  if (value.is_null()) return false;
  // Every value has a text, and strings, numbers and bools always give a value; only other
  // kinds (objects, arrays) can become null.
  if (type == Type::Text || value.is_string() || value.is_number() || value.is_boolean())
    return true;
  return !coerce(type, value).is_null();
}

base::Json coerce(Type type, const base::Json& value) {
  if (value.is_null()) return nullptr;
  switch (type) {
    case Type::Text: return text(value);
    case Type::Integer: {
      if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
      // is_number_integer() is also true for unsigned numbers, which need the range check below.
      if (value.is_number_integer() && !value.is_number_unsigned()) return value;
      if (value.is_number_unsigned()) {
        const auto number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
          return static_cast<int64_t>(number);
        }
        return static_cast<double>(number);
      }
      if (value.is_number_float()) return integerOrReal(value.get<double>());
      if (value.is_string()) {
        const auto& source = value.get_ref<const std::string&>();
        // The integer is tried first, as a double would lose digits: "9007199254740993" is kept
        // exactly here but would round to 9007199254740992 as a real. "3.0" fails here and becomes
        // 3 on the next line.
        if (auto integer = parseInteger(source)) return *integer;
        if (auto real = parseReal(source)) return integerOrReal(*real);
        return value;
      }
      return nullptr;
    }
    case Type::Boolean: {
      if (value.is_boolean()) return value;
      if (value.is_string()) {
        const auto source = trimmed(value.get_ref<const std::string&>());
        // Only these exact lower-case words count; other text must be a number, so "0" is false,
        // "2.5" is true and "yes" stays text.
        if (source == "true") return true;
        if (source == "false") return false;
      }
      if (auto number = numberOf(value)) return *number != 0;
      return value.is_string() ? value : base::Json();
    }
    case Type::Double:
    case Type::Date: {
      if (auto number = numberOf(value)) return *number;
      return value.is_string() ? value : base::Json();
    }
  }
  return nullptr;
}

}  // namespace db::values
