/*
 * Checks that service keys and the store page address can be set through environment variables and
 * otherwise fall back to built-in values. An unset variable and an empty one count the same, and a
 * change takes effect at the next call.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/AppConfig.h"
#include "sdk/Analytics.h"

namespace app_config_services_test {

namespace {

TEST(AppConfigServicesTest, ServiceKeysAreSettingsWithTheProgramsOwnValuesAsDefaults) {
  // The environment belongs to the whole process, so variables set outside the test have to go
  // before the defaults can be observed.
  for (const char* variable : {"ZORVI_ANALYTICS_KEY", "ZORVI_WEIBO_APP_KEY", "ZORVI_WECHAT_APP_ID", "ZORVI_QQ_APP_ID"}) {
    unsetenv(variable);
  }
  EXPECT_TRUE(sdk::Analytics::isValidAppKey(AppConfig::analyticsKey()));
  const std::string weibo = AppConfig::weiboAppKey();
  EXPECT_EQ(weibo.size(), 10u);
  EXPECT_EQ(weibo.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_FALSE(AppConfig::weChatAppId().empty());
  EXPECT_FALSE(AppConfig::qqAppId().empty());

  setenv("ZORVI_ANALYTICS_KEY", "0123456789abcdef01234567", 1);
  setenv("ZORVI_QQ_APP_ID", "42", 1);
  setenv("ZORVI_WECHAT_APP_ID", "", 1);  // empty: the program's own value
  EXPECT_EQ(AppConfig::analyticsKey(), "0123456789abcdef01234567");
  EXPECT_EQ(AppConfig::qqAppId(), "42");
  EXPECT_FALSE(AppConfig::weChatAppId().empty());
  // Removed again so that tests running later in this process get the built-in values.
  for (const char* variable : {"ZORVI_ANALYTICS_KEY", "ZORVI_QQ_APP_ID", "ZORVI_WECHAT_APP_ID"}) unsetenv(variable);
}

TEST(AppConfigServicesTest, StorePageIsASettingWithTheProgramsOwnPageAsDefault) {
  unsetenv("ZORVI_STORE_PAGE_URL");
  // Read while the variable is unset, to compare with the result for an empty one.
  const std::string own = AppConfig::storePageUrl();
  EXPECT_EQ(own.rfind("https://", 0), 0u);
  setenv("ZORVI_STORE_PAGE_URL", "", 1);
  EXPECT_EQ(AppConfig::storePageUrl(), own);
  setenv("ZORVI_STORE_PAGE_URL", "http://127.0.0.1:8123/store/zorvi", 1);
  EXPECT_EQ(AppConfig::storePageUrl(), "http://127.0.0.1:8123/store/zorvi");
  unsetenv("ZORVI_STORE_PAGE_URL");
}

}  // namespace

}  // namespace app_config_services_test
