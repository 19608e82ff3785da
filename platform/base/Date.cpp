/*
 * Turns seconds since 1970 into text and calendar fields through ICU, and reads text back into
 * seconds. A call first resolves an empty zone name to the device's, then fetches this thread's
 * formatter or calendar for that zone and the current locale, and sets or passes the date in
 * milliseconds. The device zone and locale are shared by all threads under one mutex, while the
 * ICU objects stay within their thread. Dates out of range and patterns ICU refuses come back as
 * empty text, nullopt or zeroed components rather than as errors.
 */
#include "base/Date.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "base/Clock.h"
#include "base/Text.h"

namespace base {

namespace {

// ---- Device zone and locale ----

std::mutex gDeviceMutex;
std::optional<std::string> gDeviceTimeZone;  // Unset: the system's zone.
std::string gDeviceLocale = "zh_CN";

std::string systemTimeZone() {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  if (!zone) return "UTC";
  icu::UnicodeString id;
  zone->getID(id);
  std::string name;
  id.toUTF8String(name);
  if (name.empty() || name == UCAL_UNKNOWN_ZONE_ID) return "UTC";
  return name;
}

std::string resolvedZone(std::string_view zone) {
  return zone.empty() ? deviceTimeZone() : std::string(zone);
}

// The caller owns the returned zone; both callers hand it straight to a calendar constructor,
// which adopts it.
icu::TimeZone* createZone(const std::string& name) {
  // An unknown name gives ICU's "Etc/Unknown", which behaves as UTC.
  return icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(name));
}

// The locale with the Gregorian calendar whatever calendar the locale prefers.
icu::Locale gregorianLocale(const std::string& localeId) {
  icu::Locale locale(localeId.c_str());
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("calendar", "gregorian", status);
  return locale;
}

bool isUsable(double date) {
  // ICU's calendars cover a little under ±3e14 seconds around 1970; stay well inside.
  return std::isfinite(date) && std::fabs(date) < 1e13;
}

UDate toUDate(double date) { return date * 1000.0; }

// ---- Per-thread caches ----
// Formatters and calendars are slow to make and not safe to share between threads, so each thread
// keeps its own, keyed by locale, zone and pattern.

constexpr size_t kMaxCachedFormatters = 64;
constexpr size_t kMaxCachedCalendars = 16;

// The separator keeps the parts apart: without it, "ab" with "c" and "a" with "bc" would give the
// same key.
std::string cacheKey(std::string_view a, std::string_view b, std::string_view c = {}) {
  std::string key;
  key.reserve(a.size() + b.size() + c.size() + 2);
  key.append(a).append(1, '\x1f').append(b).append(1, '\x1f').append(c);
  return key;
}

// The thread's formatter for the pattern in the zone and the device locale; nullptr when ICU
// rejects the pattern.
icu::SimpleDateFormat* formatter(std::string_view pattern, const std::string& zone) {
  // The returned pointer belongs to this cache and dies when the cache is cleared, so callers use
  // it at once and do not keep it across another call.
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::SimpleDateFormat>> cache;
  // The locale is part of the key, so a changed device locale takes effect on the next call
  // without emptying the caches of other threads.
  const std::string localeId = deviceLocale();
  std::string key = cacheKey(localeId, zone, pattern);
  if (auto found = cache.find(key); found != cache.end()) return found->second.get();
  if (cache.size() >= kMaxCachedFormatters) cache.clear();

  const icu::Locale locale = gregorianLocale(localeId);
  UErrorCode status = U_ZERO_ERROR;
  auto made = std::make_unique<icu::SimpleDateFormat>(
      icu::UnicodeString::fromUTF8(icu::StringPiece(pattern.data(), static_cast<int32_t>(pattern.size()))),
      locale, status);
  if (U_SUCCESS(status)) {
    auto* calendar = new icu::GregorianCalendar(createZone(zone), locale, status);
    made->adoptCalendar(calendar);  // Takes it even when status reports a failure.
  }
  if (U_FAILURE(status)) {
    made.reset();
  } else {
    // Leniency is kept in the calendar, so this has to follow adoptCalendar. It makes parsing
    // refuse impossible dates such as 30 February instead of rolling them over into March.
    made->setLenient(false);
  }
  icu::SimpleDateFormat* result = made.get();
  // A refused pattern is stored as a null entry, so later calls fail at once instead of building
  // the formatter again.
  cache.emplace(std::move(key), std::move(made));
  return result;
}

// The thread's Gregorian calendar of the zone, with the week rules of the device locale.
icu::Calendar* calendar(const std::string& zone) {
  thread_local std::unordered_map<std::string, std::unique_ptr<icu::Calendar>> cache;
  const std::string localeId = deviceLocale();
  std::string key = cacheKey(localeId, zone);
  if (auto found = cache.find(key); found != cache.end()) return found->second.get();
  if (cache.size() >= kMaxCachedCalendars) cache.clear();

  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> made =
      std::make_unique<icu::GregorianCalendar>(createZone(zone), gregorianLocale(localeId), status);
  if (U_FAILURE(status)) made.reset();
  icu::Calendar* result = made.get();
  cache.emplace(std::move(key), std::move(made));
  return result;
}

// ICU calls do nothing once status holds a failure, so one check after the last field covers them
// all. ICU counts months from 0, hence the added 1.
std::optional<DateComponents> componentsOf(icu::Calendar& cal) {
  UErrorCode status = U_ZERO_ERROR;
  DateComponents c;
  c.era = cal.get(UCAL_ERA, status);
  c.year = cal.get(UCAL_YEAR, status);
  c.month = cal.get(UCAL_MONTH, status) + 1;
  c.day = cal.get(UCAL_DATE, status);
  c.hour = cal.get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal.get(UCAL_MINUTE, status);
  c.second = cal.get(UCAL_SECOND, status);
  c.weekday = cal.get(UCAL_DAY_OF_WEEK, status);
  c.weekOfYear = cal.get(UCAL_WEEK_OF_YEAR, status);
  if (U_FAILURE(status)) return std::nullopt;
  return c;
}

std::optional<DateComponents> componentsAt(double date, const std::string& zone,
                                           int dayOffset = 0) {
  if (!isUsable(date)) return std::nullopt;
  icu::Calendar* cal = calendar(zone);
  if (cal == nullptr) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toUDate(date), status);
  // Adding to the date field moves by calendar days and keeps the local time of day where it can,
  // even across a day of 23 or 25 hours.
  if (dayOffset != 0) cal->add(UCAL_DATE, dayOffset, status);
  if (U_FAILURE(status)) return std::nullopt;
  return componentsOf(*cal);
}

// A missing side makes the answer false, so two unusable dates do not count as the same day.
bool sameDay(const std::optional<DateComponents>& a, const std::optional<DateComponents>& b) {
  return a && b && a->era == b->era && a->year == b->year && a->month == b->month &&
         a->day == b->day;
}

// printf("%.f") of the number.
std::string wholeNumber(double value) {
  // The largest double has 309 digits before the point, so with a sign it still fits.
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                    std::chars_format::fixed, 0);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string deviceTimeZone() {
  std::lock_guard lock(gDeviceMutex);
  // The system's zone is looked up once and then remembered; setting an empty name clears it, and
  // the next call asks the system again.
  if (!gDeviceTimeZone) gDeviceTimeZone = systemTimeZone();
  return *gDeviceTimeZone;
}

void setDeviceTimeZone(std::string zoneName) {
  std::lock_guard lock(gDeviceMutex);
  if (zoneName.empty()) {
    gDeviceTimeZone.reset();
  } else {
    gDeviceTimeZone = std::move(zoneName);
  }
}

std::string deviceLocale() {
  std::lock_guard lock(gDeviceMutex);
  return gDeviceLocale;
}

void setDeviceLocale(std::string localeId) {
  std::lock_guard lock(gDeviceMutex);
  gDeviceLocale = localeId.empty() ? std::string("zh_CN") : std::move(localeId);
}

std::string formatDate(double date, std::string_view pattern, std::string_view zone) {
  if (!isUsable(date)) return {};
  icu::SimpleDateFormat* format = formatter(pattern, resolvedZone(zone));
  if (format == nullptr) return {};
  icu::UnicodeString text;
  format->format(toUDate(date), text);
  std::string result;
  text.toUTF8String(result);
  return result;
}

std::optional<double> parseDate(std::string_view text, std::string_view pattern,
                                std::string_view zone) {
  if (text.empty()) return std::nullopt;
  icu::SimpleDateFormat* format = formatter(pattern, resolvedZone(zone));
  if (format == nullptr) return std::nullopt;
  const std::u16string units = toUtf16(text);
  const icu::UnicodeString source(units.data(), static_cast<int32_t>(units.size()));
  icu::ParsePosition position(0);
  const UDate parsed = format->parse(source, position);
  // The whole text must be used up: "2024-05-01x" read with "yyyy-MM-dd" stops at index 10 of 11
  // and gives nullopt. Both positions count UTF-16 units, which is why the text is converted
  // first.
  if (position.getErrorIndex() >= 0 || position.getIndex() != source.length()) {
    return std::nullopt;
  }
  return parsed / 1000.0;
}

DateComponents dateComponents(double date, std::string_view zone) {
  return componentsAt(date, resolvedZone(zone)).value_or(DateComponents{});
}

bool isSameDay(double a, double b, std::string_view zone) {
  // Resolved once, so both dates are judged in the same zone even if another thread changes the
  // device zone meanwhile.
  const std::string name = resolvedZone(zone);
  return sameDay(componentsAt(a, name), componentsAt(b, name));
}

bool isToday(double date, std::string_view zone) { return isSameDay(date, base::now(), zone); }

bool isYesterday(double date, std::string_view zone) {
  // The calendar day before today (a day is not always 24 hours where clocks change).
  const std::string name = resolvedZone(zone);
  return sameDay(componentsAt(date, name), componentsAt(base::now(), name, -1));
}

std::string relativeTimeText(double date) {
  // A date in the future gives a negative difference and so falls under the first case.
  const double seconds = base::now() - date;
  if (seconds < 60) return "1分钟内";
  // The quotient is rounded to the nearest whole number, not cut off: 100 seconds give 1.67 and
  // read as 2 minutes. Exact halves go to the even number, so 9000 seconds, 2.5 hours, read as 2
  // hours.
  if (seconds < 3600) return wholeNumber(seconds / 60) + "分钟前";
  if (seconds < 86400) return wholeNumber(seconds / 3600) + "小时前";
  if (seconds < 2592000) return wholeNumber(seconds / 86400) + "天前";
  // From 30 days up to 365 days the text is a calendar date in the device's zone, without the
  // year.
  if (seconds < 31536000) return formatDate(date, "M月d日");
  return wholeNumber(seconds / 31536000) + "年前";
}

double dateFromServerTime(double number) {
  // For example, 1700000000000 is taken as milliseconds and becomes 1700000000 seconds, while
  // 1300000000 is returned unchanged.
  return number > 1400000000.0 ? number / 1000.0 : number;
}

}  // namespace base
