#include "net/AppServer.h"

#include <cstdlib>

namespace AppServer {

namespace {
constexpr const char* kDefaultAddress = "https://app.zorvi.example";
}

std::string address() {
  std::string result = kDefaultAddress;
  if (const char* fromEnvironment = std::getenv("ZORVI_APP_SERVER");
      fromEnvironment != nullptr && *fromEnvironment != '\0')
    result = fromEnvironment;
  while (!result.empty() && result.back() == '/') result.pop_back();
  return result;
}

std::string requestAddress() { return address() + "/gravon/request"; }

}  // namespace AppServer
