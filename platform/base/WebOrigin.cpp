#include "base/WebOrigin.h"

namespace base {

namespace {

// Changes ASCII letters only and does not depend on the locale.
char originLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool originIsDigit(char c) { return c >= '0' && c <= '9'; }

bool originIsHostLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || originIsDigit(c) || c == '-' || c == '.';
}

bool originIsHexOrColon(char c) {
  return originIsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.';
}

std::string originLowered(std::string_view text) {
  std::string lowered(text);
  for (char& c : lowered) c = originLower(c);
  return lowered;
}

// A port of one to five digits up to 65535; an empty one is the default.
std::optional<int> originPort(std::string_view text, int defaultPort) {
  if (text.empty()) return defaultPort;
  // Checked before the loop, so value stays at 99999 or below and cannot overflow. Leading zeros
  // count: "00080" is 80, "000080" is refused.
  if (text.size() > 5) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (!originIsDigit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > 65535) return std::nullopt;
  return value;
}

}  // namespace

std::optional<WebOrigin> WebOrigin::of(std::string_view address) {
  const size_t separator = address.find("://");
  if (separator == std::string_view::npos) return std::nullopt;
  const std::string scheme = originLowered(address.substr(0, separator));
  int defaultPort = 0;
  if (scheme == "http") {
    defaultPort = 80;
  } else if (scheme == "https") {
    defaultPort = 443;
  } else {
    return std::nullopt;
  }
  std::string_view authority = address.substr(separator + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  for (const char c : authority) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte >= 0x7F || c == '@' || c == '\\' || c == '%') return std::nullopt;
  }

  std::string_view host = authority;
  std::string_view port;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    // In "[]" the closing bracket is at 1, so an empty address is refused.
    if (close == std::string_view::npos || close < 2) return std::nullopt;
    for (const char c : authority.substr(1, close - 1))
      if (!originIsHexOrColon(c)) return std::nullopt;
    host = authority.substr(0, close + 1);
    const std::string_view after = authority.substr(close + 1);
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    if (!after.empty()) port = after.substr(1);
  } else {
    // Splits at the first colon; a second one lands in the port and fails its digit check.
    if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
      host = authority.substr(0, colon);
      port = authority.substr(colon + 1);
    }
    if (host.empty()) return std::nullopt;
    for (const char c : host)
      if (!originIsHostLetter(c)) return std::nullopt;
  }
  const std::optional<int> portNumber = originPort(port, defaultPort);
  if (!portNumber) return std::nullopt;
  return WebOrigin{scheme, originLowered(host), *portNumber};
}

}  // namespace base
