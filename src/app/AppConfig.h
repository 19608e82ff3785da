#pragma once
// Settings of the program that development and test runs may override from the environment.

#include <string>

class AppConfig {
 public:
  // Setting: the download address of the program's cloud-storage space, the base that picture
  // and voice keys are appended to. $ZORVI_CLOUD_DOWNLOAD_URL when set and not empty, else the
  // program's own space; always ends with "/".
  static std::string defaultCloudDownloadUrl();

  // Settings: the program's registrations with the outside services. Each is read from its
  // variable when set and not empty ($ZORVI_ANALYTICS_KEY, $ZORVI_WEIBO_APP_KEY,
  // $ZORVI_WECHAT_APP_ID, $ZORVI_QQ_APP_ID), else the program's own value.
  // The analytics key: 24 lowercase hexadecimal digits.
  static std::string analyticsKey();
  // The Weibo application key: 10 digits.
  static std::string weiboAppKey();
  static std::string weChatAppId();
  static std::string qqAppId();

  // Setting: the address of the program's page in the store, opened by the rating prompt.
  // $ZORVI_STORE_PAGE_URL when set and not empty, else the program's own page.
  static std::string storePageUrl();
};
