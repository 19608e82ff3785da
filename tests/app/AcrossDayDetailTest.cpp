/*
 * Exercises a once-a-day question whose answer is kept in the user defaults under a key made of a
 * fixed prefix and the signed-in user's id. The first call of a calendar day answers true and
 * stores the current time in seconds; later calls that day answer false and leave the entry alone.
 * Each test picks a user with signIn, moves the fake clock where needed and reads the stored entry
 * back.
 */
#include "app/AcrossDayDetail.h"

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace across_day_detail_test {

namespace {

constexpr const char* kKey = "tempDataTime";

class AcrossDayDetailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::setDeviceTimeZone(base::kChinaTimeZone);
    test::clock().setNow(test::kDefaultStartTime);
    // The defaults object is shared between tests, so an entry left by an earlier one would turn
    // an expected first yes into a no. Removing the user id also makes "nobody signed in" the
    // starting state.
    for (const char* key : {"MyUserId", "tempDataTime_", "tempDataTime_1001",
                            "tempDataTime_1002"}) {
      defaults().removeObjectForKey(key);
    }
  }

  static base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
  static void signIn(const char* userId) { defaults().setString("MyUserId", userId); }
  static bool acrossDay() { return AcrossDayDetail::singleton().acrossDay(kKey); }
};

TEST_F(AcrossDayDetailTest, YesOncePerCalendarDay) {
  signIn("1001");
  EXPECT_TRUE(acrossDay());
  EXPECT_EQ(defaults().stringForKey("tempDataTime_1001"), "1781488800");

  // Later the same day, up to the last second before midnight in Shanghai.
  test::clock().advance(13 * 3600 + 59 * 60 + 59);
  EXPECT_FALSE(acrossDay());
  EXPECT_EQ(defaults().stringForKey("tempDataTime_1001"), "1781488800");

  // Two seconds later it is the next calendar day.
  test::clock().advance(2);
  // The start, 1781488800, is 10:00 in Shanghai. Adding 50399 s gives 23:59:59, and these two more
  // give 1781539201, which is 00:00:01 of the next day.
  EXPECT_TRUE(acrossDay());
  EXPECT_EQ(defaults().stringForKey("tempDataTime_1001"), "1781539201");
  EXPECT_FALSE(acrossDay());
}

TEST_F(AcrossDayDetailTest, EntryFromAnEarlierDayAnswersYesAndIsRenewed) {
  signIn("1001");
  defaults().setString("tempDataTime_1001", "1781400000");  // yesterday 09:20
  EXPECT_TRUE(acrossDay());
  EXPECT_EQ(defaults().stringForKey("tempDataTime_1001"), "1781488800");
  EXPECT_FALSE(acrossDay());
}

TEST_F(AcrossDayDetailTest, EachUserGetsYesOnce) {
  signIn("1001");
  EXPECT_TRUE(acrossDay());
  signIn("1002");
  EXPECT_TRUE(acrossDay());
  signIn("1001");
  EXPECT_FALSE(acrossDay());
  signIn("1002");
  EXPECT_FALSE(acrossDay());
}

TEST_F(AcrossDayDetailTest, NobodySignedInSharesTheEntryEndingInUnderscore) {
  EXPECT_TRUE(acrossDay());
  EXPECT_TRUE(defaults().hasKey("tempDataTime_"));
  EXPECT_FALSE(acrossDay());

  // A user signing in afterwards still gets his own first time today.
  signIn("1001");
  EXPECT_TRUE(acrossDay());
}

}  // namespace

}  // namespace across_day_detail_test
