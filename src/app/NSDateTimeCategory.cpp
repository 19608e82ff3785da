#include "app/NSDateTimeCategory.h"

#include "base/Date.h"

// No shared formatter is kept: base::formatDate and base::parseDate take the pattern and the
// zone with every call, hold no state and may be used from any thread.

std::optional<double> NSDateTimeCategory::dateFromString(std::string_view text,
                                                         std::string_view format) {
  return base::parseDate(text, format);
}

std::optional<double> NSDateTimeCategory::chinaDateFromString(std::string_view text,
                                                              std::string_view format) {
  return base::parseDate(text, format, base::kChinaTimeZone);
}

int64_t NSDateTimeCategory::cTimestampFromDate(double date) {
  return static_cast<int64_t>(date);
}

int64_t NSDateTimeCategory::cTimestampFromString(std::string_view text,
                                                 std::string_view format) {
  const std::optional<double> date = dateFromString(text, format);
  return date ? cTimestampFromDate(*date) : 0;
}

std::string NSDateTimeCategory::dateStrFromCstampTime(int64_t seconds, std::string_view format) {
  return datestrFromDate(static_cast<double>(seconds), format);
}

std::string NSDateTimeCategory::datestrFromDate(double date, std::string_view format) {
  return base::formatDate(date, format);
}

std::string NSDateTimeCategory::chinaTime(double date, std::string_view format) {
  return base::formatDate(date, format, base::kChinaTimeZone);
}
