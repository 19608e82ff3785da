/*
 * Answers each setting from an environment variable or a built-in value. Nothing is cached, so a
 * variable changed while the program runs counts from the next call.
 */
#include "app/AppConfig.h"

#include <cstdlib>

namespace {

// The program's cloud-storage download domain.
constexpr const char* kCloudDownloadUrl = "http://zorvi.qiniudn.com/";
// The program's registrations with the outside services.
constexpr const char* kAnalyticsKey = "5f2c9a41d07e3b86c1a4e9d2";
constexpr const char* kWeiboAppKey = "3180946275";
constexpr const char* kWeChatAppId = "wx7d3e2a91c4b05f68";
constexpr const char* kQQAppId = "1104873265";
// The program's page in the store.
constexpr const char* kStorePageUrl = "https://www.zorvi.cn/app/download";

std::string setting(const char* variable, const char* fallback) {
  const char* configured = std::getenv(variable);
  // The null test has to come before the dereference; a variable that is set but empty counts as
  // not set.
  return configured && *configured ? configured : fallback;
}

}  // namespace

std::string AppConfig::defaultCloudDownloadUrl() {
  const char* configured = std::getenv("ZORVI_CLOUD_DOWNLOAD_URL");
  std::string url = configured && *configured ? configured : kCloudDownloadUrl;
  // back() needs a non-empty string, which the choice above guarantees. A value ending in "files"
  // becomes "files/", and one already ending in a slash stays as it is.
  if (url.back() != '/') url += '/';
  return url;
}

std::string AppConfig::analyticsKey() { return setting("ZORVI_ANALYTICS_KEY", kAnalyticsKey); }

std::string AppConfig::weiboAppKey() { return setting("ZORVI_WEIBO_APP_KEY", kWeiboAppKey); }

std::string AppConfig::weChatAppId() { return setting("ZORVI_WECHAT_APP_ID", kWeChatAppId); }

std::string AppConfig::qqAppId() { return setting("ZORVI_QQ_APP_ID", kQQAppId); }

std::string AppConfig::storePageUrl() { return setting("ZORVI_STORE_PAGE_URL", kStorePageUrl); }
