#pragma once
// The short Chinese time texts the screens show for server times: message times, last-active
// times, post times, registration dates and weekday names, all in the device's time zone.

#include <cstdint>
#include <string>

#include "base/Date.h"
#include "base/Json.h"

class DateTimeManager {
 public:
  static DateTimeManager& singleton();

  DateTimeManager(const DateTimeManager&) = delete;
  DateTimeManager& operator=(const DateTimeManager&) = delete;

  // The date a server time names (a text or number of seconds or milliseconds since 1970);
  // the current date when the value is empty or has an unexpected number of digits.
  double sssTime(const base::Json& value);

  // Message time: "HH:mm" today or tomorrow, "昨天" yesterday, the weekday name within a
  // week, else "MM-dd". With messagePage unset (chat bubbles) the clock time is appended.
  std::string compareMessageTime(const base::Json& value, bool messagePage);
  std::string messageTime(double date, bool messagePage);

  // How long ago a user was last active: minutes or hours today, else days (at most 30).
  std::string compareLastLoadingActiveTime(const base::Json& value);
  std::string lastLoadingActiveTime(double date);

  // How long ago a post or comment was made: minutes, hours, else the day "MM-dd".
  std::string compareDynamicTime(const base::Json& value);
  std::string dynamicTime(double date);

  // "yyyy-MM-dd HH:mm".
  std::string compareRegisteredTime(const base::Json& value);
  std::string registeredTime(double date);

  // "yyyy-MM-dd".
  std::string showTimeYHD(const base::Json& value);

  // 1 "星期日" .. 7 "星期六"; "未知" for any other number.
  static std::string getWeakDay(int64_t weekday);

  // The calendar components (weekday, week of year, ...) of the date in the device's zone.
  base::DateComponents dateComponents(double date);

  // The current time in whole seconds plus 35 days.
  int64_t getEmtyTimeMs();

  // The long date pattern of server texts. The platform has no formatter objects: formatting
  // takes the pattern with each call, so this is just the pattern, made on first read.
  const std::string& formatter();

 private:
  DateTimeManager() = default;
};
