#include "base/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace base {

namespace {

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

size_t skipSpace(std::string_view text, size_t i = 0) {
  while (i < text.size() && isAsciiSpace(text[i])) ++i;
  return i;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// A text read as a boolean: after leading white space, "Y", "y", "T" or "t", or
// a number whose first significant digit is 1-9 (a sign and leading zeros are skipped, so "+1"
// and "007" are true, "0" and "-0" false). Anything after that is ignored ("yes", "true", "1abc").
bool boolValue(std::string_view text) {
  size_t i = skipSpace(text);
  if (i >= text.size()) return false;
  char c = text[i];
  if (c == 'Y' || c == 'y' || c == 'T' || c == 't') return true;
  if (c == '+' || c == '-') ++i;
  while (i < text.size() && text[i] == '0') ++i;
  return i < text.size() && text[i] >= '1' && text[i] <= '9';
}

// The leading decimal integer of a text (integerValue): white space, an optional sign, digits;
// the rest is ignored. 0 when there are no digits; saturates at the int64 limits.
int64_t integerValue(std::string_view text) {
  size_t i = skipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  constexpr auto kLimit = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  uint64_t magnitude = 0;
  bool saturated = false;
  for (; i < text.size() && isDigit(text[i]); ++i) {
    auto digit = static_cast<uint64_t>(text[i] - '0');
    if (magnitude > (kLimit + 1 - digit) / 10) {  // would pass 2^63: saturate
      saturated = true;
      break;
    }
    magnitude = magnitude * 10 + digit;
  }
  if (negative) {
    if (saturated || magnitude > kLimit) return std::numeric_limits<int64_t>::min();
    return -static_cast<int64_t>(magnitude);
  }
  if (saturated || magnitude > kLimit) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(magnitude);
}

// The leading decimal number of a text (doubleValue): white space, a sign, digits with an
// optional fraction and exponent; the rest is ignored. 0 when there is no number.
double doubleValue(std::string_view text) {
  size_t i = skipSpace(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  size_t start = i;
  size_t mantissaDigits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0) return 0.0;
  bool negativeExponent = false;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t exponent = i + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
      negativeExponent = text[exponent] == '-';
      ++exponent;
    }
    if (exponent < text.size() && isDigit(text[exponent])) {
      i = exponent;
      while (i < text.size() && isDigit(text[i])) ++i;
    } else {
      negativeExponent = false;  // "1e" or "1e+": the exponent is not part of the number
    }
  }
  double value = 0.0;
  auto result =
      std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large or too small for a double: infinity or zero, as strtod gives.
    bool small = negativeExponent || text[start] == '.' ||
                 (text[start] == '0' && start + 1 < i && text[start + 1] == '.');
    value = small ? 0.0 : std::numeric_limits<double>::infinity();
  } else if (result.ec != std::errc()) {
    return 0.0;
  }
  return negative ? -value : value;
}

int64_t clampToInteger(double value) {
  if (std::isnan(value)) return 0;
  // 2^63 is exact as a double; anything at or beyond the range saturates.
  if (value >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(value);  // truncates toward zero
}

// The shortest text that reads back as the same double, laid out like printf's "%.17g": fixed
// notation for exponents -4..16 ("3", "0.1", "0.0001"), else scientific ("1e+20", "1.5e-07").
std::string describeNumber(double value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  std::string out;
  if (text.front() == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(),
                  exponent);
  if (exponent >= -4 && exponent < 17) {
    if (exponent >= 0) {
      auto whole = static_cast<size_t>(exponent) + 1;
      if (digits.size() < whole) digits.append(whole - digits.size(), '0');
      out += digits.substr(0, whole);
      if (digits.size() > whole) out += "." + digits.substr(whole);
    } else {
      out += "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    }
  } else {
    out.push_back(digits[0]);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += exponent < 0 ? "e-" : "e+";
    int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
  }
  return out;
}

}  // namespace base
