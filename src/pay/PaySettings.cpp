/*
 * Reads the payment settings afresh at each call and keeps nothing between calls, so an unset
 * variable reaches the payment handlers as an empty string.
 */
#include "pay/PaySettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/AppConfig.h"

namespace {

std::string variable(const char* name) {
  // getenv gives null for an unset name, and a std::string must not be built from null.
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::string PaySettings::weChatAppId() { return AppConfig::weChatAppId(); }

std::string PaySettings::weChatMerchantId() { return variable("ZORVI_WECHAT_PAY_MCH_ID"); }

std::string PaySettings::weChatPayKey() { return variable("ZORVI_WECHAT_PAY_KEY"); }

std::string PaySettings::alipayPartner() { return variable("ZORVI_ALIPAY_PARTNER"); }

std::string PaySettings::alipaySeller() { return variable("ZORVI_ALIPAY_SELLER"); }

std::string PaySettings::alipayPrivateKey() {
  const std::string path = variable("ZORVI_ALIPAY_KEY_FILE");
  if (path.empty()) return {};
  std::ifstream file(path);
  if (!file) return {};
  std::string key;
  std::string line;
  while (std::getline(file, line)) {
    // PEM's BEGIN and END lines start with five dashes; without them and the blanks, the remaining
    // lines join into one Base64 text.
    if (line.rfind("-----", 0) == 0) continue;
    for (const char c : line)
      if (c != '\r' && c != ' ' && c != '\t') key += c;
  }
  return key;
}

std::string PaySettings::alipayNotifyUrl() {
  // Trailing slashes are dropped before the path is added, so "host//" gives
  // "host/gravon-payment/ali/notify".
  std::string server = variable("ZORVI_PAYMENT_SERVER");
  if (server.empty()) return {};
  while (!server.empty() && server.back() == '/') server.pop_back();
  return server + "/gravon-payment/ali/notify";
}
