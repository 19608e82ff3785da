/*
 * Checks the process-wide DeviceInfo object: its defaults, its setters, the number read from a
 * version string, and use from four threads at once. The tests share one instance, so what one
 * test sets would be seen by the next. The fixture's teardown therefore writes the defaults back,
 * and the test of the defaults relies on that when it runs after the others.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "BuildConfig.h"
#include "device/DeviceInfo.h"

namespace device_info_test {

namespace {

using device::DeviceInfo;

// The device facts are process-wide: put back the defaults after each test.
class DeviceInfoTest : public ::testing::Test {
 protected:
  void TearDown() override {
    DeviceInfo& info = DeviceInfo::shared();
    info.setNotificationsAllowed(true);
    info.setAdvertisingIdentifier("");
    info.setSystemVersion("8.0");
    // The short version needs no reset, since no test here changes it.
    info.setAppBuildVersion(ZORVI_APP_BUILD_VERSION);
  }
};

TEST_F(DeviceInfoTest, HasTheDocumentedDefaults) {
  DeviceInfo& info = DeviceInfo::shared();
  EXPECT_EQ(&info, &DeviceInfo::shared());
  EXPECT_TRUE(info.notificationsAllowed());
  EXPECT_EQ(info.advertisingIdentifier(), "");
  EXPECT_EQ(info.systemVersion(), "8.0");
  EXPECT_EQ(info.systemVersionNumber(), 8.0);
  EXPECT_EQ(info.appBuildVersion(), ZORVI_APP_BUILD_VERSION);
  EXPECT_EQ(info.appShortVersion(), ZORVI_APP_SHORT_VERSION);
  EXPECT_FALSE(info.appBuildVersion().empty());
  EXPECT_FALSE(info.appShortVersion().empty());
}

TEST_F(DeviceInfoTest, SettersChangeTheValues) {
  DeviceInfo& info = DeviceInfo::shared();
  info.setNotificationsAllowed(false);
  info.setAdvertisingIdentifier("6D92078A-8246-4BA4-AE5B-76104861E7DC");
  info.setAppBuildVersion("205");
  EXPECT_FALSE(info.notificationsAllowed());
  EXPECT_EQ(info.advertisingIdentifier(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
  EXPECT_EQ(info.appBuildVersion(), "205");
}

TEST_F(DeviceInfoTest, SystemVersionNumberReadsTheLeadingNumber) {
  struct Case {
    const char* version;
    double number;
  };
  // Reading stops at the first character that cannot continue the number: "10.3.1" gives 10.3 and
  // "11.0 beta" gives 11.0. A leading blank is skipped, and text without a leading number gives 0.
  const Case cases[] = {
      {"8.0", 8.0},  {"10.3.1", 10.3}, {"9", 9.0},   {"7.1.2", 7.1}, {"11.0 beta", 11.0},
      {"12.", 12.0}, {"", 0.0},        {"abc", 0.0}, {" 9.3", 9.3},
  };
  DeviceInfo& info = DeviceInfo::shared();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    info.setSystemVersion(c.version);
    EXPECT_EQ(info.systemVersion(), c.version);
    EXPECT_DOUBLE_EQ(info.systemVersionNumber(), c.number);
  }
}

TEST_F(DeviceInfoTest, IsSafeToUseFromSeveralThreads) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      DeviceInfo& info = DeviceInfo::shared();
      for (int i = 0; i < 1000; ++i) {
        // Odd threads write "10.3.1" and even ones "8.0". A thread may read back another's value,
        // so the check accepts both numbers but nothing in between.
        info.setSystemVersion(t % 2 ? "10.3.1" : "8.0");
        double number = info.systemVersionNumber();
        EXPECT_TRUE(number == 10.3 || number == 8.0) << number;
        // One letter repeated 36 times per thread, so a value mixed from two writers would show as
        // unequal letters.
        info.setAdvertisingIdentifier(std::string(36, static_cast<char>('A' + t)));
        std::string identifier = info.advertisingIdentifier();
        EXPECT_EQ(identifier, std::string(36, identifier[0]));
      }
    });
  }
  for (auto& thread : threads) thread.join();
}

}  // namespace

}  // namespace device_info_test
