/*
 * Checks which keys start the shared analytics object, and that clear takes back both the start
 * and the settings.
 */
#include <string>

#include <gtest/gtest.h>

#include "sdk/Analytics.h"

namespace analytics_test {

namespace {

TEST(AnalyticsTest, StartsOnlyWithAWellFormedKeyAndClearForgetsTheStart) {
  auto& analytics = sdk::Analytics::shared();
  analytics.clear();
  // A good key is 24 lower-case hexadecimal digits. The bad ones are empty, 23 long, 25 long, in
  // upper case, and 24 long but ending in "g".
  for (const std::string bad : {"", "5f2c9a41d07e3b86c1a4e9d", "5ffa332374b906840f359d3a1", "5F2C9A41D07E3B86C1A4E9D2",
                                "5f2c9a41d07e3b86c1a4e9dg"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(analytics.startWithAppkey(bad, 1, "appStore"));
    EXPECT_FALSE(analytics.isStarted());
  }
  EXPECT_TRUE(analytics.isBackgroundTaskEnabled());
  ASSERT_TRUE(analytics.startWithAppkey("5ffa332374b906840f359d3a", 1, "appStore"));
  // Moved away from its default of true, so that the check after clear proves a reset.
  analytics.setBackgroundTaskEnabled(false);
  EXPECT_TRUE(analytics.isStarted());
  EXPECT_EQ(analytics.appKey(), "5ffa332374b906840f359d3a");
  EXPECT_EQ(analytics.reportPolicy(), 1);
  EXPECT_EQ(analytics.channelId(), "appStore");
  EXPECT_FALSE(analytics.isBackgroundTaskEnabled());

  analytics.clear();
  EXPECT_FALSE(analytics.isStarted());
  EXPECT_EQ(analytics.appKey(), "");
  EXPECT_TRUE(analytics.isBackgroundTaskEnabled());
}

}  // namespace

}  // namespace analytics_test
