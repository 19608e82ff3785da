/*
 * Checks formatting, parsing, calendar fields, day comparison and relative wording of dates held
 * as doubles that count seconds since 1970 UTC. The fixture pins three pieces of process-wide
 * state before each test: the device time zone, the device locale and the test clock. Calls
 * without a zone argument read the device zone, and the today, yesterday and relative checks also
 * read the clock, so a test has to change these before the call it examines. Many expected values
 * derive from one instant, 2026-06-15 10:00 in Shanghai, which is 02:00 UTC or 1781488800.
 */
#include "base/Date.h"

#include <atomic>
#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "support/TestEnvironment.h"

namespace date_test {

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
// A fixed 86400 seconds, which matches a calendar day only where clocks do not change. The
// daylight-time test uses literal instants instead.
constexpr double kDay = 86400;

// Day offsets count from 2026-06-15: shanghai(1, 0, 0) is 2026-06-16 00:00, shanghai(195, 12, 0)
// is 2026-12-27 12:00, and negative offsets go back.
double shanghai(int dayOffset, int hour, int minute, int second = 0) {
  return test::shanghaiTime(dayOffset, hour, minute, second);
}

class DateTest : public ::testing::Test {
 protected:
  // Zone, locale and clock are shared by the whole process, so each test starts from known values
  // whatever the one before left behind. Expected texts such as 周一 depend on the zh_CN set here.
  void SetUp() override {
    base::setDeviceTimeZone(base::kChinaTimeZone);
    base::setDeviceLocale("zh_CN");
    test::clock().setNow(test::kDefaultStartTime);
  }
  // Puts zone and locale back for suites that do not use this fixture. The clock is not restored
  // here and stays where the test left it.
  void TearDown() override {
    base::setDeviceTimeZone(base::kChinaTimeZone);
    base::setDeviceLocale("zh_CN");
  }
};

TEST_F(DateTest, DeviceZoneAndLocaleAreSettable) {
  EXPECT_EQ(base::deviceTimeZone(), "Asia/Shanghai");
  EXPECT_EQ(base::deviceLocale(), "zh_CN");
  base::setDeviceTimeZone("Europe/Berlin");
  base::setDeviceLocale("en_US");
  EXPECT_EQ(base::deviceTimeZone(), "Europe/Berlin");
  EXPECT_EQ(base::deviceLocale(), "en_US");
  // No name: back to the system's zone, which always has a name.
  base::setDeviceTimeZone("");
  // The system's zone differs between machines, so only a non-empty name can be expected.
  EXPECT_FALSE(base::deviceTimeZone().empty());
  EXPECT_FALSE(base::formatDate(test::kDefaultStartTime, "yyyy").empty());
}

// One thread reads while this one flips both settings 200 times. A half-written name would match
// neither zone and be counted. The formatted day is a steady check because the start time falls on
// 2026-06-15 in both zones: 10:00 in Shanghai, 04:00 in Berlin.
TEST_F(DateTest, DeviceSettingsAreReadableFromOtherThreads) {
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  std::thread reader([&] {
    while (!stop) {
      const std::string zone = base::deviceTimeZone();
      if (zone != "Asia/Shanghai" && zone != "Europe/Berlin") ++bad;
      const std::string day = base::formatDate(test::kDefaultStartTime, "yyyy-MM-dd");
      if (day != "2026-06-15") ++bad;
    }
  });
  for (int i = 0; i < 200; ++i) {
    base::setDeviceTimeZone(i % 2 ? "Europe/Berlin" : "Asia/Shanghai");
    base::setDeviceLocale(i % 2 ? "en_US" : "zh_CN");
  }
  // Must come before join(), or the reader's loop would never end and join() would block.
  stop = true;
  reader.join();
  EXPECT_EQ(bad, 0);
}

TEST_F(DateTest, FormatsTheSameInstantInTwoZones) {
  struct Case {
    const char* pattern;
    const char* shanghai;
    const char* newYork;
  };
  // 2026-06-15 10:00 in Shanghai is 2026-06-14 22:00 in New York (daylight time).
  const std::vector<Case> cases = {
      {"yyyy-MM-dd", "2026-06-15", "2026-06-14"},
      {"HH:mm", "10:00", "22:00"},
      {"MM-dd", "06-15", "06-14"},
      {"M月d日", "6月15日", "6月14日"},
      {"yyyy-MM-dd HH:mm", "2026-06-15 10:00", "2026-06-14 22:00"},
      {"yyyy-MM-dd HH:mm:ss", "2026-06-15 10:00:00", "2026-06-14 22:00:00"},
      {"YYYYMMdd", "20260615", "20260614"},
      {"EEE MMM dd HH:mm:ss Z yyyy", "周一 6月 15 10:00:00 +0800 2026",
       "周日 6月 14 22:00:00 -0400 2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(base::formatDate(test::kDefaultStartTime, c.pattern, "Asia/Shanghai"), c.shanghai);
    EXPECT_EQ(base::formatDate(test::kDefaultStartTime, c.pattern, "America/New_York"),
              c.newYork);
    // No zone: the device's.
    EXPECT_EQ(base::formatDate(test::kDefaultStartTime, c.pattern), c.shanghai);
  }
  base::setDeviceTimeZone("America/New_York");
  // The default follows the new device zone, while an explicit zone still wins over it.
  EXPECT_EQ(base::formatDate(test::kDefaultStartTime, "yyyy-MM-dd HH:mm"), "2026-06-14 22:00");
  EXPECT_EQ(base::formatDate(test::kDefaultStartTime, "HH:mm", "UTC"), "02:00");
}

TEST_F(DateTest, WeekBasedYearFollowsTheLocaleWeekRules) {
  // In zh_CN weeks start on Monday and the week holding 1 January is the first: Monday
  // 2026-12-28 already belongs to 2027, Sunday 2026-12-27 not yet.
  EXPECT_EQ(base::formatDate(shanghai(195, 12, 0), "yyyy-MM-dd EEE"), "2026-12-27 周日");
  EXPECT_EQ(base::formatDate(shanghai(195, 12, 0), "YYYYMMdd"), "20261227");
  // YYYY is the year that owns the week, yet MM and dd stay calendar values, so the same midnight
  // reads 20271228 with YYYY and 20261228 with yyyy. The two years differ only around a new year,
  // which is why YYYYMMdd gives the plain date for the June instant.
  EXPECT_EQ(base::formatDate(shanghai(196, 0, 0), "YYYYMMdd"), "20271228");
  EXPECT_EQ(base::formatDate(shanghai(196, 0, 0), "yyyyMMdd"), "20261228");
  // In en_US weeks start on Sunday.
  base::setDeviceLocale("en_US");
  // 1 January 2027 is a Friday, so its Sunday-based week already starts on 27 December.
  EXPECT_EQ(base::formatDate(shanghai(195, 12, 0), "YYYYMMdd"), "20271227");
}

TEST_F(DateTest, FormatsInTheDeviceLocale) {
  base::setDeviceLocale("en_US");
  // The locale changes the names but not the offset: the zone is still Shanghai, hence +0800.
  EXPECT_EQ(base::formatDate(test::kDefaultStartTime, "EEE MMM dd HH:mm:ss Z yyyy"),
            "Mon Jun 15 10:00:00 +0800 2026");
}

TEST_F(DateTest, AlwaysTheGregorianCalendar) {
  base::setDeviceLocale("th_TH");  // Prefers the Buddhist calendar (year 2569).
  EXPECT_EQ(base::formatDate(test::kDefaultStartTime, "yyyy-MM-dd"), "2026-06-15");
  EXPECT_EQ(base::dateComponents(test::kDefaultStartTime).year, 2026);
  // Here the locale id itself asks for another calendar through its keyword, and that must be
  // overridden as well.
  base::setDeviceLocale("zh_CN@calendar=chinese");
  EXPECT_EQ(base::formatDate(test::kDefaultStartTime, "yyyy-MM-dd"), "2026-06-15");
}

// Dates that are not finite, and an empty pattern, give an empty string instead of an error.
// Finite dates far from today still format.
TEST_F(DateTest, FormatOfUnusableInput) {
  EXPECT_EQ(base::formatDate(std::numeric_limits<double>::quiet_NaN(), "yyyy"), "");
  EXPECT_EQ(base::formatDate(std::numeric_limits<double>::infinity(), "yyyy"), "");
  EXPECT_EQ(base::formatDate(test::kDefaultStartTime, ""), "");
  // Negative dates count back from the epoch, so -1 is the last second of 1969.
  EXPECT_EQ(base::formatDate(-1, "yyyy-MM-dd HH:mm:ss", "UTC"), "1969-12-31 23:59:59");
  // 2000 Gregorian years of 365.2425 days on average are 730485 days, and 730485 * 86400 is
  // 63113904000.
  EXPECT_EQ(base::formatDate(63113904000.0, "yyyy-MM-dd", "UTC"), "3970-01-01");
}

TEST_F(DateTest, ParseRoundTrips) {
  const std::vector<const char*> patterns = {
      "yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyyMMddHHmmss", "EEE MMM dd HH:mm:ss Z yyyy",
  };
  // All four are whole minutes. The first pattern writes no seconds, so a date with seconds would
  // come back earlier and the exact comparison would fail.
  const std::vector<double> dates = {test::kDefaultStartTime, shanghai(-200, 23, 59),
                                     shanghai(196, 0, 0), 0};
  for (const char* zone : {"Asia/Shanghai", "America/New_York", "UTC"}) {
    for (const char* pattern : patterns) {
      for (double date : dates) {
        SCOPED_TRACE(std::string(zone) + " " + pattern + " " + std::to_string(date));
        const std::string text = base::formatDate(date, pattern, zone);
        // Text and zone belong together: only the pattern with Z carries the offset in the text,
        // the others need the zone they were written in.
        EXPECT_EQ(base::parseDate(text, pattern, zone), date);
      }
    }
  }
}

TEST_F(DateTest, ParseReadsInTheZone) {
  EXPECT_EQ(base::parseDate("2026-06-15 10:00", "yyyy-MM-dd HH:mm"), test::kDefaultStartTime);
  EXPECT_EQ(base::parseDate("2026-06-15 10:00", "yyyy-MM-dd HH:mm", "Asia/Shanghai"),
            test::kDefaultStartTime);
  EXPECT_EQ(base::parseDate("2026-06-15 02:00", "yyyy-MM-dd HH:mm", "UTC"),
            test::kDefaultStartTime);
  // Time fields the pattern lacks read as zero, so a bare date is midnight in the zone, here two
  // hours before the start time at 02:00 UTC.
  EXPECT_EQ(base::parseDate("2026-06-15", "yyyy-MM-dd", "UTC"), test::kDefaultStartTime - 2 * kHour);
  base::setDeviceTimeZone("Europe/Berlin");
  // Berlin is at +0200 in June, so 04:00 there is 02:00 UTC.
  EXPECT_EQ(base::parseDate("2026-06-15 04:00", "yyyy-MM-dd HH:mm"), test::kDefaultStartTime);
  // An explicit offset in the text wins over the zone.
  EXPECT_EQ(base::parseDate("周一 6月 15 10:00:00 +0800 2026", "EEE MMM dd HH:mm:ss Z yyyy"),
            test::kDefaultStartTime);
}

// A mismatch gives nullopt rather than a guess. The whole text has to be used up, so a valid
// beginning is not enough: "2026-06-15 10:00:59" fails against a pattern that ends in minutes.
// Fields out of range are refused, not carried over: 30 February does not become 2 March. The byte
// FF never occurs in valid UTF-8.
TEST_F(DateTest, ParseRejectsTextThatDoesNotMatch) {
  struct Case {
    const char* name;
    const char* text;
    const char* pattern;
  };
  const std::vector<Case> cases = {
      {"empty", "", "yyyy-MM-dd"},
      {"words", "yesterday", "yyyy-MM-dd"},
      {"time only for a date and time", "10:00", "yyyy-MM-dd HH:mm"},
      {"date only for a date and time", "2026-06-15", "yyyy-MM-dd HH:mm"},
      {"trailing characters", "2026-06-15 10:00x", "yyyy-MM-dd HH:mm"},
      {"trailing seconds", "2026-06-15 10:00:59", "yyyy-MM-dd HH:mm"},
      {"other separator", "2026/06/15", "yyyy-MM-dd"},
      {"no 30 February", "2026-02-30", "yyyy-MM-dd"},
      {"no hour 25", "2026-06-15 25:00", "yyyy-MM-dd HH:mm"},
      {"bad bytes", "2026-06-15\xFF", "yyyy-MM-dd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::parseDate(c.text, c.pattern), std::nullopt);
  }
}

TEST_F(DateTest, ComponentsOfKnownDates) {
  struct Case {
    const char* name;
    double date;
    const char* zone;
    // The table fills this by position, so the fields of base::DateComponents must keep the order
    // listed below. Weekdays run from 1 for Sunday to 7 for Saturday.
    base::DateComponents expected;
  };
  // Week numbers follow the zh_CN rules set in SetUp, whatever zone a case names. The week holding
  // 1 January 2026 starts on Monday 2025-12-29; 15 June is 168 days, or 24 weeks, later and so
  // opens week 25.
  const std::vector<Case> cases = {
      // era, year, month, day, hour, minute, second, weekday, weekOfYear
      {"start time, Monday", test::kDefaultStartTime, "Asia/Shanghai",
       {1, 2026, 6, 15, 10, 0, 0, 2, 25}},
      {"same instant in New York, Sunday", test::kDefaultStartTime, "America/New_York",
       {1, 2026, 6, 14, 22, 0, 0, 1, 24}},
      {"Sunday before the new year's week", shanghai(195, 12, 0), "Asia/Shanghai",
       {1, 2026, 12, 27, 12, 0, 0, 1, 52}},
      {"Monday in the new year's week", shanghai(196, 0, 0, 1), "Asia/Shanghai",
       {1, 2026, 12, 28, 0, 0, 1, 2, 1}},
      {"the epoch, Thursday", 0, "UTC", {1, 1970, 1, 1, 0, 0, 0, 5, 1}},
      {"the epoch in Los Angeles", 0, "America/Los_Angeles", {1, 1969, 12, 31, 16, 0, 0, 4, 1}},
      {"2000-01-01 is a Saturday", 946728000, "UTC", {1, 2000, 1, 1, 12, 0, 0, 7, 1}},
      {"leap day", 951825599, "UTC", {1, 2000, 2, 29, 11, 59, 59, 3, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const base::DateComponents got = base::dateComponents(c.date, c.zone);
    EXPECT_EQ(got.era, c.expected.era);
    EXPECT_EQ(got.year, c.expected.year);
    EXPECT_EQ(got.month, c.expected.month);
    EXPECT_EQ(got.day, c.expected.day);
    EXPECT_EQ(got.hour, c.expected.hour);
    EXPECT_EQ(got.minute, c.expected.minute);
    EXPECT_EQ(got.second, c.expected.second);
    EXPECT_EQ(got.weekday, c.expected.weekday);
    EXPECT_EQ(got.weekOfYear, c.expected.weekOfYear);
  }
  // The device zone when none is given.
  base::setDeviceTimeZone("America/New_York");
  EXPECT_EQ(base::dateComponents(test::kDefaultStartTime).day, 14);
  // Before the common era.
  EXPECT_EQ(base::dateComponents(-62135596800.0 - 400 * kDay, "UTC").era, 0);
  EXPECT_EQ(base::dateComponents(std::numeric_limits<double>::quiet_NaN()).year, 0);
}

TEST_F(DateTest, WeekOfYearFollowsTheDeviceLocale) {
  // Sunday 2026-12-27: the last week of 2026 where weeks start on Monday, the first of 2027
  // where they start on Sunday.
  EXPECT_EQ(base::dateComponents(shanghai(195, 12, 0)).weekOfYear, 52);
  base::setDeviceLocale("en_US");
  EXPECT_EQ(base::dateComponents(shanghai(195, 12, 0)).weekOfYear, 1);
  // The locale moves the first day of the week, not the numbering of weekdays: Sunday is 1 under
  // zh_CN as well.
  EXPECT_EQ(base::dateComponents(shanghai(195, 12, 0)).weekday, 1);
}

// A day runs from its midnight up to, but not including, the next one. The borders are probed with
// the midnight itself and the second before it.
TEST_F(DateTest, TodayAndYesterdayAcrossMidnightInShanghai) {
  const double midnight = shanghai(1, 0, 0);  // 2026-06-16 00:00
  test::clock().setNow(midnight - 1);         // 2026-06-15 23:59:59
  EXPECT_TRUE(base::isToday(shanghai(0, 0, 0)));
  EXPECT_TRUE(base::isToday(midnight - 1));
  EXPECT_FALSE(base::isToday(midnight));
  EXPECT_FALSE(base::isToday(shanghai(0, 0, 0) - 1));
  EXPECT_TRUE(base::isYesterday(shanghai(0, 0, 0) - 1));
  EXPECT_TRUE(base::isYesterday(shanghai(-1, 0, 0)));
  EXPECT_FALSE(base::isYesterday(shanghai(-1, 0, 0) - 1));
  EXPECT_FALSE(base::isYesterday(shanghai(0, 12, 0)));

  test::clock().setNow(midnight);  // One second later it is the next day.
  EXPECT_FALSE(base::isToday(midnight - 1));
  EXPECT_TRUE(base::isYesterday(midnight - 1));
  EXPECT_TRUE(base::isYesterday(shanghai(0, 0, 0)));
  EXPECT_TRUE(base::isToday(midnight));
  EXPECT_TRUE(base::isToday(shanghai(1, 23, 59, 59)));
  EXPECT_FALSE(base::isYesterday(midnight));

  // The same instants in UTC: Shanghai's midnight is 16:00 UTC, the middle of the UTC day.
  EXPECT_TRUE(base::isToday(midnight - 1, "UTC"));
  // With the clock at 2026-06-15 16:00 UTC, one second earlier is still today in UTC although it
  // is yesterday in Shanghai.
  EXPECT_FALSE(base::isYesterday(midnight - 1, "UTC"));
  EXPECT_TRUE(base::isSameDay(midnight - 1, midnight, "UTC"));
  EXPECT_FALSE(base::isSameDay(midnight - 1, midnight, "Asia/Shanghai"));
  EXPECT_FALSE(base::isSameDay(midnight - 1, midnight));
}

TEST_F(DateTest, YesterdayIsACalendarDayWhereClocksChange) {
  // New York moves to daylight time on 2026-03-08, a day of 23 hours.
  base::setDeviceTimeZone("America/New_York");
  test::clock().setNow(1773030600);  // 2026-03-09 00:30 EDT
  EXPECT_TRUE(base::isYesterday(1772985600));   // 2026-03-08 12:00 EDT
  // Taking 86400 seconds off the current time would land on 7 March and call that yesterday, so
  // the check has to step back by calendar day.
  EXPECT_FALSE(base::isYesterday(1772944200));  // 2026-03-07 23:30 EST: exactly 24 hours ago
  // 1800 seconds back is exactly 00:00 EDT, the first instant of 9 March.
  EXPECT_TRUE(base::isToday(1773030600 - 1800));
}

TEST_F(DateTest, SameDayComparesEraYearMonthAndDay) {
  EXPECT_TRUE(base::isSameDay(shanghai(0, 0, 0), shanghai(0, 23, 59, 59)));
  EXPECT_FALSE(base::isSameDay(shanghai(0, 0, 0), shanghai(0, 0, 0) - 1));
  EXPECT_FALSE(base::isSameDay(shanghai(0, 12, 0), shanghai(365, 12, 0)));  // Same day, next year.
  EXPECT_FALSE(base::isSameDay(shanghai(0, 12, 0), shanghai(30, 12, 0)));   // Next month.
  // A NaN date yields year 0 from dateComponents, so comparing two such results field by field
  // could find them equal. Unusable dates must not count as the same day.
  EXPECT_FALSE(base::isSameDay(std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::quiet_NaN()));
}

TEST_F(DateTest, RelativeTimeText) {
  struct Case {
    const char* name;
    double secondsAgo;
    const char* expected;
  };
  const std::vector<Case> cases = {
      {"now", 0, "1分钟内"},
      {"30 s", 30, "1分钟内"},
      {"59 s", 59, "1分钟内"},
      {"a minute", 60, "1分钟前"},
      {"90 s rounds to 2", 90, "2分钟前"},
      {"150 s: 2.5 rounds to even", 150, "2分钟前"},
      {"210 s: 3.5 rounds to even", 210, "4分钟前"},
      {"just under an hour", 3599, "60分钟前"},
      {"an hour", kHour, "1小时前"},
      {"90 minutes", 1.5 * kHour, "2小时前"},
      {"just under a day", kDay - 1, "24小时前"},
      {"a day", kDay, "1天前"},
      {"29 days", 29 * kDay, "29天前"},
      {"29.6 days", 29.6 * kDay, "30天前"},
      {"30 days: the date", 30 * kDay, "5月16日"},
      {"200 days: the date", 200 * kDay, "11月27日"},
      {"364 days: the date", 364 * kDay, "6月16日"},
      {"365 days", 365 * kDay, "1年前"},
      {"400 days", 400 * kDay, "1年前"},
      {"600 days", 600 * kDay, "2年前"},
      {"ten years", 3650 * kDay, "10年前"},
      {"ten seconds ahead", -10, "1分钟内"},
      {"a day ahead", -kDay, "1分钟内"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::relativeTimeText(test::kDefaultStartTime - c.secondsAgo), c.expected);
  }
}

TEST_F(DateTest, RelativeTimeTextWritesTheDateInTheDeviceZone) {
  // 200 days before 2026-06-15 02:00 UTC is 2025-11-26 21:00 in New York.
  base::setDeviceTimeZone("America/New_York");
  // In Shanghai the same instant falls on 27 November, as the table above expects.
  EXPECT_EQ(base::relativeTimeText(test::kDefaultStartTime - 200 * kDay), "11月26日");
}

// Numbers above 1400000000 are taken as milliseconds and divided by 1000; that value itself and
// lower ones such as 0 and -5 pass through as seconds. So 1400000000 stays as it is, while
// 1400000001 becomes 1400000.001.
TEST_F(DateTest, ServerTimesInSecondsOrMilliseconds) {
  struct Case {
    double number;
    double date;
  };
  const std::vector<Case> cases = {
      {0, 0},
      {-5, -5},
      {1400000000, 1400000000},
      {1400000001, 1400000.001},
      {1781488800, 1781488.8},
      {1781488800123.0, 1781488800.123},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    // Dividing by 1000 can leave a rounding error in the last bits, which this comparison
    // tolerates and EXPECT_EQ would not.
    EXPECT_DOUBLE_EQ(base::dateFromServerTime(c.number), c.date);
  }
}

}  // namespace

}  // namespace date_test
