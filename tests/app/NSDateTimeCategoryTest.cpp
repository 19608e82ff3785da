/*
 * Checks how dates and text are converted between Beijing time, the device's time zone and Unix
 * seconds. The device zone and the clock are global settings that the conversions read when
 * called, so a test sets both before converting. Two helpers in the fixture chain the calls under
 * test into a round trip, text to instant to text in the other zone, and the remaining tests check
 * the single calls.
 */
#include "app/NSDateTimeCategory.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Date.h"
#include "support/TestEnvironment.h"

namespace ns_date_time_category_test {

namespace {

class NSDateTimeCategoryTest : public ::testing::Test {
 protected:
  // Each test starts with the device in Beijing time; the zone is put back afterwards too, because
  // tests here change it for the whole process.
  void SetUp() override {
    base::setDeviceTimeZone(base::kChinaTimeZone);
    test::clock().setNow(test::kDefaultStartTime);
  }
  void TearDown() override { base::setDeviceTimeZone(base::kChinaTimeZone); }

  // The do-not-disturb window as the message settings convert it: a server time "HH:mm" in
  // Beijing shown in the device's zone, and a picked device time sent in Beijing time. Both
  // take today's date of the zone they read in.
  static std::optional<std::string> beijingToDevice(const std::string& beijing) {
    const std::string today = NSDateTimeCategory::chinaTime(base::now(), "yyyy-MM-dd");
    const std::optional<double> date =
        NSDateTimeCategory::chinaDateFromString(today + " " + beijing, "yyyy-MM-dd HH:mm");
    // An empty result never equals the expected text, so a failed parse shows up as a failed
    // comparison.
    if (!date) return std::nullopt;
    return NSDateTimeCategory::datestrFromDate(*date, "HH:mm");
  }
  static std::optional<std::string> deviceToBeijing(const std::string& device) {
    const std::string today = NSDateTimeCategory::datestrFromDate(base::now(), "yyyy-MM-dd");
    const std::optional<double> date =
        NSDateTimeCategory::dateFromString(today + " " + device, "yyyy-MM-dd HH:mm");
    if (!date) return std::nullopt;
    return NSDateTimeCategory::chinaTime(*date, "HH:mm");
  }
};

TEST_F(NSDateTimeCategoryTest, DoNotDisturbWindowBetweenBeijingAndTheDevice) {
  struct Case {
    const char* name;
    const char* zone;
    double now;
    const char* beijing;
    const char* device;
  };
  const double summer = test::kDefaultStartTime;  // 2026-06-15 02:00 UTC
  const double winter = 1768442400;               // 2026-01-15 02:00 UTC
  // Berlin is 6 hours behind Beijing in summer and 7 in winter, hence 16:00 and 15:00 for the same
  // 22:00. Beijing's 05:30 on 15 June is 23:30 on 14 June in Berlin; the way back starts from
  // 23:30 on the 15th and lands on the 16th, yet still reads 05:30, since only hours and minutes
  // are compared.
  const std::vector<Case> cases = {
      {"Berlin in summer", "Europe/Berlin", summer, "22:00", "16:00"},
      {"Berlin in winter", "Europe/Berlin", winter, "22:00", "15:00"},
      {"Berlin, the day before", "Europe/Berlin", summer, "05:30", "23:30"},
      {"New York", "America/New_York", summer, "08:00", "20:00"},
      {"Kolkata, half an hour", "Asia/Kolkata", summer, "22:00", "19:30"},
      {"Beijing itself", "Asia/Shanghai", summer, "22:00", "22:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    base::setDeviceTimeZone(c.zone);
    test::clock().setNow(c.now);
    EXPECT_EQ(beijingToDevice(c.beijing), c.device);
    EXPECT_EQ(deviceToBeijing(c.device), c.beijing);
  }
}

TEST_F(NSDateTimeCategoryTest, ReadingTakesTheZoneOfTheOperation) {
  base::setDeviceTimeZone("Europe/Berlin");
  const char* text = "2026-06-15 10:00";
  EXPECT_EQ(NSDateTimeCategory::chinaDateFromString(text, "yyyy-MM-dd HH:mm"),
            test::kDefaultStartTime);
  // 10:00 in Berlin is 08:00 UTC, six hours after 10:00 in Beijing, which is 02:00 UTC.
  EXPECT_EQ(NSDateTimeCategory::dateFromString(text, "yyyy-MM-dd HH:mm"),
            test::kDefaultStartTime + 6 * 3600);
  EXPECT_EQ(NSDateTimeCategory::dateFromString("10:00", "yyyy-MM-dd HH:mm"), std::nullopt);
  EXPECT_EQ(NSDateTimeCategory::chinaDateFromString("", "HH:mm"), std::nullopt);
}

TEST_F(NSDateTimeCategoryTest, TimestampsDropTheFraction) {
  EXPECT_EQ(NSDateTimeCategory::cTimestampFromDate(test::kDefaultStartTime + 0.999),
            1781488800);
  // The fraction is cut toward zero; rounding down would give -2.
  EXPECT_EQ(NSDateTimeCategory::cTimestampFromDate(-1.5), -1);
  EXPECT_EQ(NSDateTimeCategory::cTimestampFromString("2026-06-15 10:00:59",
                                                     "yyyy-MM-dd HH:mm:ss"),
            1781488859);
  // Unreadable text gives 0, not an empty optional as the date readers do.
  EXPECT_EQ(NSDateTimeCategory::cTimestampFromString("yesterday", "yyyy-MM-dd"), 0);
  EXPECT_EQ(NSDateTimeCategory::dateStrFromCstampTime(1781488800, "yyyy-MM-dd HH:mm"),
            "2026-06-15 10:00");
}

}  // namespace

}  // namespace ns_date_time_category_test
