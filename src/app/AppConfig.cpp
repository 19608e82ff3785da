#include "app/AppConfig.h"

#include <cstdlib>

namespace {

// The program's cloud-storage download domain.
constexpr const char* kCloudDownloadUrl = "http://zorvi.qiniudn.com/";

}  // namespace

std::string AppConfig::defaultCloudDownloadUrl() {
  const char* configured = std::getenv("ZORVI_CLOUD_DOWNLOAD_URL");
  std::string url = configured && *configured ? configured : kCloudDownloadUrl;
  if (url.back() != '/') url += '/';
  return url;
}
