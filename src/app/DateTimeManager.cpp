/*
 * Turns server time values into short display texts. The methods taking a Json value get seconds
 * since 1970 from sssTime and mostly hand them to a sibling that takes the date and can be called
 * directly. Texts are worked out against the device clock at the moment of the call, and the
 * shared instance keeps no data between calls. Some rules compare calendar days or clock hours and
 * others elapsed seconds, so the same moment can read differently from one method to another.
 */
#include "app/DateTimeManager.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NumberText.h"
#include "base/Text.h"

namespace {

constexpr double kDay = 86400.0;
constexpr double kHour = 3600.0;
constexpr double kWeek = 604800.0;

// printf "%.f": the nearest whole number.
std::string formatWhole(double value) {
  // Large enough for any double: the longest has 309 digits and a sign.
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.f", value);
  return buffer;
}

// The whole part of "%f" of the value (the text without its point and six decimals), at least 1.
std::string wholePartAtLeastOne(double value) {
  // Cuts instead of rounding: 12.9 gives "12.900000" and then "12". Both 0.5 and negative values
  // end up as "1".
  std::string text = base::formatFixed6(value);
  if (text.size() > 7) text.resize(text.size() - 7);
  if (base::integerValue(text) < 1) return "1";
  return text;
}

}  // namespace

DateTimeManager& DateTimeManager::singleton() {
  static DateTimeManager instance;
  return instance;
}

double DateTimeManager::sssTime(const base::Json& value) {
  const std::optional<std::string> text = GameCommon::getNewStringWithId(value);
  if (!text || GameCommon::isEmtity(*text)) return base::now();

  // The unit is told by the length of the whole number: 1234567890 has 10 digits and is taken as
  // seconds, 1234567890123 has 13 and becomes 1234567890. Other lengths, such as that of "0", give
  // the current time.
  const size_t digits = formatWhole(base::doubleValue(*text)).size();
  if (digits == 10) return static_cast<double>(base::integerValue(*text));
  if (digits >= 11 && digits <= 13) {
    // Milliseconds: the last three digits of the whole number are dropped (a stored date's text
    // carries decimals after them).
    return std::floor(base::doubleValue(*text) / 1000);
  }
  return base::now();
}

std::string DateTimeManager::compareMessageTime(const base::Json& value, bool messagePage) {
  return messageTime(sssTime(value), messagePage);
}

std::string DateTimeManager::messageTime(double date, bool messagePage) {
  const std::string time = base::formatDate(date, "HH:mm");
  const std::string day = base::formatDate(date, "yyyy-MM-dd");
  const double now = base::now();

  if (day == base::formatDate(now, "yyyy-MM-dd")) return time;
  // Days are compared as calendar texts, not by elapsed time: a message from 23:50 read at 00:10
  // is already yesterday's. This has to come before the week test, which would also accept it.
  if (day == base::formatDate(now - kDay, "yyyy-MM-dd")) {
    return messagePage ? "昨天" : "昨天" + time;
  }
  if (day == base::formatDate(now + kDay, "yyyy-MM-dd")) return time;

  if (now - date < kWeek) {
    const std::string weekday = getWeakDay(dateComponents(date).weekday);
    return messagePage ? weekday : weekday + time;
  }
  const std::string monthDay = base::formatDate(date, "MM-dd");
  return messagePage ? monthDay : monthDay + " " + time;
}

std::string DateTimeManager::compareLastLoadingActiveTime(const base::Json& value) {
  const std::optional<std::string> text = GameCommon::getNewStringWithId(value);
  // Tested here because sssTime turns an empty value into the current time, which would read as
  // active a minute ago.
  if (!text || GameCommon::isEmtity(*text)) return "30天前";
  return lastLoadingActiveTime(sssTime(value));
}

std::string DateTimeManager::lastLoadingActiveTime(double date) {
  const double now = base::now();
  const bool sameDay =
      base::formatDate(date, "yyyy-MM-dd") == base::formatDate(now, "yyyy-MM-dd");
  const std::string then = base::formatDate(date, "HH:mm");
  const std::string current = base::formatDate(now, "HH:mm");
  // Both read fixed places of "HH:mm": the hour is the first two characters, the minute what
  // follows the colon.
  const auto hour = [](const std::string& hm) { return base::integerValue(hm.substr(0, 2)); };
  const auto minute = [](const std::string& hm) {
    return hm.size() > 3 ? base::integerValue(hm.substr(3)) : 0;
  };

  if (sameDay) {
    if (hour(then) == hour(current)) {
      const int64_t minutes = minute(current) - minute(then);
      // Zero or less covers the current minute and a server time slightly ahead of the device
      // clock.
      return minutes <= 0 ? "1分钟前" : fmt::format("{}分钟前", minutes);
    }
    // Clock hours, not elapsed hours: 10:59 seen at 11:01 is an hour ago.
    const int64_t hours = hour(current) - hour(then);
    return hours <= 0 ? "1小时前" : fmt::format("{}小时前", hours);
  }

  // Elapsed days from here on: 23:00 seen at 01:00 the next day is about 0.08 days and shows as
  // one day. The limits test the cut number while the text rounds, so 2.6 days shows as 3.
  const double days = (now - date) / kDay;
  const auto wholeDays = static_cast<int64_t>(days);
  if (wholeDays <= 0) return "1天前";
  if (wholeDays <= 30) return formatWhole(days) + "天前";
  return "30天前";
}

std::string DateTimeManager::compareDynamicTime(const base::Json& value) {
  return dynamicTime(sssTime(value));
}

std::string DateTimeManager::dynamicTime(double date) {
  const double elapsed = base::now() - date;
  // Elapsed time, unlike lastLoadingActiveTime: 10:59 seen at 11:01 is two minutes ago, and 5400
  // seconds is 1.5 hours, shown as 1. A date in the future falls in this first case and shows one
  // minute.
  if (elapsed / kHour < 1) return wholePartAtLeastOne(elapsed / 60) + "分钟前";
  if (elapsed / kDay < 1) return wholePartAtLeastOne(elapsed / kHour) + "小时前";
  return base::formatDate(date, "MM-dd");
}

std::string DateTimeManager::compareRegisteredTime(const base::Json& value) {
  return registeredTime(sssTime(value));
}

std::string DateTimeManager::registeredTime(double date) {
  return base::formatDate(date, "yyyy-MM-dd HH:mm");
}

std::string DateTimeManager::showTimeYHD(const base::Json& value) {
  return base::formatDate(sssTime(value), "yyyy-MM-dd");
}

std::string DateTimeManager::getWeakDay(int64_t weekday) {
  switch (weekday) {
    case 1: return "星期日";
    case 2: return "星期一";
    case 3: return "星期二";
    case 4: return "星期三";
    case 5: return "星期四";
    case 6: return "星期五";
    case 7: return "星期六";
    default: return "未知";
  }
}

base::DateComponents DateTimeManager::dateComponents(double date) {
  return base::dateComponents(date);
}

int64_t DateTimeManager::getEmtyTimeMs() {
  // The sum is in seconds, not milliseconds: 3024000 is 35 times 86400.
  return static_cast<int64_t>(base::now()) + 3024000;
}

const std::string& DateTimeManager::formatter() {
  // A function-local static, so the returned reference stays valid after the call.
  static const std::string pattern = "EEE MMM dd HH:mm:ss Z yyyy";
  return pattern;
}
