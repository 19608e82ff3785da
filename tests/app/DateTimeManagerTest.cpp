/*
 * Pins down the numbers and Chinese texts a date manager makes from times: chat times, last
 * activity, post age, registration and day. The fixture sets the device zone to China's and the
 * clock to Monday 2026-06-15 10:00 there, which is why the expected texts can be written out. The
 * compare... methods take raw server values, which may be empty, text or numbers, in seconds or
 * milliseconds; their plain counterparts take a time in seconds. The zone, the clock and the
 * manager are shared by the whole process, so the tests set what they need before they ask for a
 * text.
 */
#include "app/DateTimeManager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Date.h"
#include "support/TestEnvironment.h"

namespace date_time_manager_test {

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;
constexpr double kDay = 86400;

// The day offset counts from the start date of the test clock: shanghai(-3, 9, 5) is Friday
// 2026-06-12 at 09:05.
double shanghai(int dayOffset, int hour, int minute, int second = 0) {
  return test::shanghaiTime(dayOffset, hour, minute, second);
}

// Sets zone and clock afresh before each test, since tests here change both. The zone is put back
// afterwards as well, because it would otherwise stay on Berlin for tests outside this fixture.
class DateTimeManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::setDeviceTimeZone(base::kChinaTimeZone);
    test::clock().setNow(test::kDefaultStartTime);
  }
  void TearDown() override { base::setDeviceTimeZone(base::kChinaTimeZone); }

  DateTimeManager& manager = DateTimeManager::singleton();
};

TEST_F(DateTimeManagerTest, SingletonIsOneInstance) {
  EXPECT_EQ(&DateTimeManager::singleton(), &DateTimeManager::singleton());
}

TEST_F(DateTimeManagerTest, SssTimeReadsSecondsAndMillisecondsByDigitCount) {
  // A fraction on the clock shows where a rule falls back to the current date.
  const double now = test::kDefaultStartTime + 0.25;
  test::clock().setNow(now);
  struct Case {
    const char* name;
    base::Json value;
    double expected;
  };
  // Blanks around the text are ignored and the digits before the decimal point are counted. Ten
  // digits are taken as seconds; with eleven or thirteen the last three are dropped, so
  // 17814000001 becomes 17814000. Nine or fourteen digits, empty values and words give the current
  // time.
  const std::vector<Case> cases = {
      {"null", base::Json(), now},
      {"empty text", "", now},
      {"one space", " ", now},
      {"text null", "null", now},
      {"nine digits", "178148880", now},
      {"ten digits are seconds", "1781400000", 1781400000},
      {"ten digits, blanks around", "  1781400000\n", 1781400000},
      {"ten digits with a fraction", "1781400000.75", 1781400000},
      {"eleven digits drop three", "17814000001", 17814000},
      {"thirteen digits are milliseconds", "1781400000999", 1781400000},
      {"thirteen digits, blanks around", " 1781400000999 ", 1781400000},
      // A stored date read back as text keeps its decimals after the milliseconds.
      {"milliseconds with decimals", "1781400000999.000000", 1781400000},
      {"milliseconds with a fraction", "1781400000999.5", 1781400000},
      {"fourteen digits", "17814000009999", now},
      {"number of seconds", 1781400000, 1781400000},
      {"number of milliseconds", int64_t{1781400000999}, 1781400000},
      {"real number of milliseconds", 1781400000999.0, 1781400000},
      {"text that is no number", "abc", now},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The comparison allows about a millionth of a second at this size, so the quarter second on
    // the clock clearly tells "now" from a value that was read.
    EXPECT_DOUBLE_EQ(manager.sssTime(c.value), c.expected);
  }
}

TEST_F(DateTimeManagerTest, MessageTimeInListRowsAndBubbles) {
  struct Case {
    const char* name;
    double date;
    const char* row;     // messagePage YES
    const char* bubble;  // messagePage NO
  };
  // Today and tomorrow show the time alone, yesterday its own word, and a time less than seven
  // days back the weekday. The limit is exact to the second: 604799 seconds ago is still "星期一",
  // 604800 is "06-08". List rows leave out the time wherever a day is named; bubbles add it, with
  // a space only after a date. Dates carry no year, even for last November.
  const std::vector<Case> cases = {
      {"earlier today", shanghai(0, 9, 5), "09:05", "09:05"},
      {"later today", shanghai(0, 23, 30), "23:30", "23:30"},
      {"just after midnight", shanghai(0, 0, 0, 1), "00:00", "00:00"},
      {"yesterday", shanghai(-1, 9, 5), "昨天", "昨天09:05"},
      {"yesterday just before midnight", shanghai(-1, 23, 59), "昨天", "昨天23:59"},
      {"three days ago", shanghai(-3, 9, 5), "星期五", "星期五09:05"},
      {"five days ago", shanghai(-5, 9, 5), "星期三", "星期三09:05"},
      {"a week ago less a second", shanghai(-7, 10, 0, 1), "星期一", "星期一10:00"},
      {"exactly a week ago", shanghai(-7, 10, 0), "06-08", "06-08 10:00"},
      {"ten days ago", shanghai(-10, 9, 5), "06-05", "06-05 09:05"},
      {"last year", shanghai(-200, 9, 5), "11-27", "11-27 09:05"},
      {"tomorrow", shanghai(1, 9, 5), "09:05", "09:05"},
      {"the day after tomorrow", shanghai(2, 9, 5), "星期三", "星期三09:05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager.messageTime(c.date, true), c.row);
    EXPECT_EQ(manager.messageTime(c.date, false), c.bubble);
  }
}

TEST_F(DateTimeManagerTest, CompareMessageTimeOfServerValues) {
  // Empty text and null are read as the current time, so both give the clock's 10:00.
  EXPECT_EQ(manager.compareMessageTime("", true), "10:00");
  EXPECT_EQ(manager.compareMessageTime(base::Json(), false), "10:00");
  // 2026-06-14 09:05 in Shanghai, in milliseconds.
  const int64_t yesterdayMs = static_cast<int64_t>(shanghai(-1, 9, 5)) * 1000 + 123;
  // The same moment is passed as text and as a number; the extra 123 milliseconds are dropped and
  // do not show.
  EXPECT_EQ(manager.compareMessageTime(std::to_string(yesterdayMs), false), "昨天09:05");
  EXPECT_EQ(manager.compareMessageTime(yesterdayMs, true), "昨天");
}

TEST_F(DateTimeManagerTest, TextsFollowTheDeviceZone) {
  // Now: 2026-06-15 22:00 in Berlin, already 2026-06-16 04:00 in Shanghai.
  base::setDeviceTimeZone("Europe/Berlin");
  const double now = 1781553600;  // 2026-06-15 20:00 UTC
  test::clock().setNow(now);
  const double noonBerlin = now - 10 * kHour;  // 12:00 the same day in Berlin
  // Noon in Berlin is 18:00 in Shanghai, on the day before Shanghai's current one. A text still
  // made in China's zone would therefore say yesterday and 18:00 here.
  EXPECT_EQ(manager.messageTime(noonBerlin, false), "12:00");
  EXPECT_EQ(manager.lastLoadingActiveTime(noonBerlin), "10小时前");
  EXPECT_EQ(manager.registeredTime(noonBerlin), "2026-06-15 12:00");
  EXPECT_EQ(manager.showTimeYHD(static_cast<int64_t>(noonBerlin)), "2026-06-15");
}

TEST_F(DateTimeManagerTest, LastActiveText) {
  struct Case {
    const char* name;
    double now;
    double date;
    const char* expected;
  };
  const double start = test::kDefaultStartTime;
  // Within one clock hour the minutes are subtracted; across hours of one day the hour numbers
  // are, so 10:59 seen at 11:01 is "1小时前" and 9:59 seen at 15:00 is 15 - 9 = 6 hours. Times in the
  // future give 1, never 0 or less. Other days are counted in days: 30.6 gives 31, while 31 days
  // and more give 30.
  const std::vector<Case> cases = {
      {"same minute", start, start, "1分钟前"},
      {"same hour", shanghai(0, 10, 30), shanghai(0, 10, 5), "25分钟前"},
      {"later in the same hour", shanghai(0, 10, 30), shanghai(0, 10, 40), "1分钟前"},
      {"clock hours, not elapsed ones", shanghai(0, 11, 1), shanghai(0, 10, 59), "1小时前"},
      {"six clock hours", shanghai(0, 15, 0), shanghai(0, 9, 59), "6小时前"},
      {"later hour today", start, shanghai(0, 12, 0), "1小时前"},
      {"yesterday, less than a day", start, shanghai(-1, 23, 59), "1天前"},
      {"one and a half days", start, start - 1.5 * kDay, "2天前"},
      {"ten days", start, start - 10 * kDay, "10天前"},
      {"30.6 days", start, start - 30.6 * kDay, "31天前"},
      {"31 days", start, start - 31 * kDay, "30天前"},
      {"a year", start, start - 365 * kDay, "30天前"},
      {"tomorrow", start, shanghai(1, 9, 0), "1天前"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::clock().setNow(c.now);
    EXPECT_EQ(manager.lastLoadingActiveTime(c.date), c.expected);
  }
}

TEST_F(DateTimeManagerTest, CompareLastActiveOfEmptyValuesIsThirtyDays) {
  const std::vector<base::Json> empty = {base::Json(), "", " ", "null", " null\n"};
  for (const base::Json& value : empty) {
    SCOPED_TRACE(value.dump());
    // sssTime() reads these same values as now, which would give "1分钟前". They have to be caught
    // before the conversion to come out as the longest absence.
    EXPECT_EQ(manager.compareLastLoadingActiveTime(value), "30天前");
  }
  const auto twoHoursAgoMs = static_cast<int64_t>(shanghai(0, 8, 0)) * 1000;
  EXPECT_EQ(manager.compareLastLoadingActiveTime(std::to_string(twoHoursAgoMs)), "2小时前");
  // Not empty, but no time either: read as now.
  EXPECT_EQ(manager.compareLastLoadingActiveTime("0"), "1分钟前");
}

TEST_F(DateTimeManagerTest, PostTimeText) {
  struct Case {
    const char* name;
    double secondsAgo;
    const char* expected;
  };
  // Unlike the last-active text, this one goes by elapsed time and rounds down: 119 seconds are 1
  // minute, 7199 seconds 1 hour. The least is one minute, also for times in the future, and from
  // exactly 86400 seconds on the date takes over.
  const std::vector<Case> cases = {
      {"just now", 30, "1分钟前"},
      {"a minute less a second", 59, "1分钟前"},
      {"two minutes less a second", 119, "1分钟前"},
      {"two minutes", 120, "2分钟前"},
      {"59 min 59 s", 59 * kMinute + 59, "59分钟前"},
      {"exactly an hour", kHour, "1小时前"},
      {"two hours less a second", 2 * kHour - 1, "1小时前"},
      {"23 h 59 min", 23 * kHour + 59 * kMinute, "23小时前"},
      {"exactly a day", kDay, "06-14"},
      {"ten days", 10 * kDay, "06-05"},
      {"a second in the future", -1, "1分钟前"},
      {"two hours in the future", -2 * kHour, "1分钟前"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(manager.dynamicTime(test::kDefaultStartTime - c.secondsAgo), c.expected);
  }
  EXPECT_EQ(manager.compareDynamicTime("null"), "1分钟前");
}

TEST_F(DateTimeManagerTest, RegisteredAndDayTexts) {
  // Seconds are cut off, not rounded: 09:05:59 stays 09:05.
  EXPECT_EQ(manager.registeredTime(shanghai(-1, 9, 5, 59)), "2026-06-14 09:05");
  EXPECT_EQ(manager.compareRegisteredTime("1781400000"), "2026-06-14 09:20");
  EXPECT_EQ(manager.showTimeYHD("1781400000123"), "2026-06-14");
  EXPECT_EQ(manager.showTimeYHD(""), "2026-06-15");
}

TEST_F(DateTimeManagerTest, WeekdayNames) {
  struct Case {
    int64_t weekday;
    const char* name;
  };
  // Sunday is 1 and Saturday 7, the numbering that dateComponents() gives too; numbers outside
  // that range get the word for unknown.
  const std::vector<Case> cases = {
      {0, "未知"},     {1, "星期日"}, {2, "星期一"}, {3, "星期二"}, {4, "星期三"},
      {5, "星期四"}, {6, "星期五"}, {7, "星期六"}, {8, "未知"},     {-1, "未知"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weekday);
    EXPECT_EQ(DateTimeManager::getWeakDay(c.weekday), c.name);
  }
}

TEST_F(DateTimeManagerTest, ComponentsAndEmptyTime) {
  const base::DateComponents monday = manager.dateComponents(test::kDefaultStartTime);
  EXPECT_EQ(monday.weekday, 2);
  EXPECT_EQ(manager.dateComponents(shanghai(-1, 23, 59)).weekday, 1);

  test::clock().setNow(test::kDefaultStartTime + 0.9);
  // The clock's fraction is cut off before 35 days, 3024000 seconds, are added. The result counts
  // seconds, whatever the method's name suggests.
  EXPECT_EQ(manager.getEmtyTimeMs(), static_cast<int64_t>(test::kDefaultStartTime) + 35 * 86400);
  EXPECT_EQ(manager.formatter(), "EEE MMM dd HH:mm:ss Z yyyy");
}

}  // namespace

}  // namespace date_time_manager_test
