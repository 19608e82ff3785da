#pragma once
// Reading the fields of requests, stored records and seed data as the stand-ins answer them:
// every request file and book reads a value as text or as a number by these rules, so that a
// field sent as a number and the same field sent as text read alike everywhere.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/Json.h"

namespace serving {

class FieldReader {
 public:
  // A text as it is, a number in decimal; anything else "".
  static std::string text(const base::Json& value);
  // The text of the object's field; "" when the value is no object or has no such field.
  static std::string field(const base::Json& object, std::string_view key);

  // As a request's parameter reads: a text as it is, a number in decimal, a flag "true" or
  // "false"; anything else "".
  static std::string paramText(const base::Json& value);

  // Integers only: a text as it is, an integer in decimal; anything else (a fraction too) "".
  static std::string integerText(const base::Json& value);
  static std::string integerField(const base::Json& object, std::string_view key);

  // Any value but null: a text as it is, anything else as its JSON text ("" when missing).
  static std::string anyField(const base::Json& object, std::string_view key);

  // The decimal number the text starts with (blanks before it skipped); the fallback when it
  // starts with none or the number does not fit.
  static int64_t number(std::string_view text, int64_t fallback);
  // The number the object's field holds by that rule (as text or as a number); the fallback
  // without one.
  static int64_t numberField(const base::Json& object, std::string_view key, int64_t fallback);
  // The number a value holds: a number (a fraction cut to its whole part) or the number its text
  // starts with; 0 for anything else.
  static int64_t number(const base::Json& value);
  // The decimal number the whole text is; the fallback for an empty text, one with anything after
  // the number, or a number that does not fit.
  static int64_t wholeNumber(std::string_view text, int64_t fallback);
};

}  // namespace serving
