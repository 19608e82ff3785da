/*
 * Reads a server time text as a number and brings it to seconds, telling the unit by size alone.
 */
#include "app/NSDateCategory.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

double NSDateCategory::dateWithTimeIntervalInMilliSecondSince1970(double number) {
  return number >= 1e12 ? number / 1000 : number;
}

std::optional<double> NSDateCategory::dateWithTimeText(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  // strtod reports overflow through errno but never clears it, so an older error would reject a
  // good number.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // "inf" and "nan" parse without an error, hence the isfinite test.
  if (end == text.c_str() || errno != 0 || !std::isfinite(value)) return std::nullopt;
  return dateWithTimeIntervalInMilliSecondSince1970(value);
}
