#pragma once
// Settings of the program that development and test runs may override from the environment.

#include <string>

class AppConfig {
 public:
  // Setting: the download address of the program's cloud-storage space, the base that picture
  // and voice keys are appended to. $ZORVI_CLOUD_DOWNLOAD_URL when set and not empty, else the
  // program's own space; always ends with "/".
  static std::string defaultCloudDownloadUrl();
};
