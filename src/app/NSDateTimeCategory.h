#pragma once
// Dates read from and written to texts with a pattern, in the device's zone or in Beijing time
// ("Asia/Shanghai"); the message settings convert the do-not-disturb window with them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class NSDateTimeCategory {
 public:
  // The date the text names in the device's zone; nullopt when it does not match the pattern.
  static std::optional<double> dateFromString(std::string_view text, std::string_view format);
  // The same in Beijing time.
  static std::optional<double> chinaDateFromString(std::string_view text,
                                                   std::string_view format);

  // Whole seconds since 1970, the fraction dropped.
  static int64_t cTimestampFromDate(double date);
  // cTimestampFromDate of dateFromString; 0 when the text does not match.
  static int64_t cTimestampFromString(std::string_view text, std::string_view format);

  // The date of the seconds written in the device's zone.
  static std::string dateStrFromCstampTime(int64_t seconds, std::string_view format);
  // The date written in the device's zone.
  static std::string datestrFromDate(double date, std::string_view format);
  // The date written in Beijing time.
  static std::string chinaTime(double date, std::string_view format);
};
