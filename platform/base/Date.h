#pragma once
// Dates, calendars and formats on ICU. A date is seconds since 1970 (double). Formatting and
// calendar questions take a time zone name; the device's zone and locale are settable.

#include <optional>
#include <string>
#include <string_view>

namespace base {

// The device's time zone (an IANA name); by default the system's zone ("UTC" when the system's
// is unknown). Setting an empty name goes back to the system's zone.
std::string deviceTimeZone();
void setDeviceTimeZone(std::string zoneName);
// The device's locale (an ICU locale id); by default "zh_CN" (also when set empty).
std::string deviceLocale();
void setDeviceLocale(std::string localeId);

inline constexpr const char* kChinaTimeZone = "Asia/Shanghai";

// Writes the date with an ICU pattern ("yyyy-MM-dd HH:mm", "YYYYMMdd" for the week-based year,
// "EEE MMM dd HH:mm:ss Z yyyy", ...) in the zone (device zone when empty) and device locale.
std::string formatDate(double date, std::string_view pattern, std::string_view zone = {});
// Reads a date written with the pattern in the zone (device zone when empty); nullopt when the
// text does not match.
std::optional<double> parseDate(std::string_view text, std::string_view pattern,
                                std::string_view zone = {});

struct DateComponents {
  int era = 0;
  int year = 0;
  int month = 0;        // 1..12
  int day = 0;          // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int weekday = 0;      // 1 = Sunday .. 7 = Saturday
  int weekOfYear = 0;
};

// Calendar components in the Gregorian calendar of the zone (device zone when empty).
DateComponents dateComponents(double date, std::string_view zone = {});

// Same calendar day (era, year, month, day) in the zone.
bool isSameDay(double a, double b, std::string_view zone = {});
bool isToday(double date, std::string_view zone = {});
bool isYesterday(double date, std::string_view zone = {});

// The date facility's relative text of a date as seen now: "1分钟内", "%.f分钟前", "%.f小时前",
// "%.f天前", the date "M月d日" within a year, "%.f年前" beyond.
std::string relativeTimeText(double date);
// A date from a server time: above 1,400,000,000 the number is milliseconds, else seconds.
double dateFromServerTime(double number);

}  // namespace base
