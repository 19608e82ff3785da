/*
 * Settles which server the program talks to and whether a page belongs to it. address() is the
 * root: it weighs the environment variable against the built-in default, and host(),
 * requestAddress() and isOwnPage() build on its result. It reads the environment at each call and
 * caches nothing. An override has to pass isAcceptableAddress; one that fails goes to
 * reportRefused, whose last value is the only shared state, kept under a mutex.
 */
#include "net/AppServer.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "base/Log.h"
#include "base/WebOrigin.h"

namespace AppServer {

namespace {

constexpr const char* kDefaultAddress = "https://app.zorvi.example";
constexpr const char* kVariable = "ZORVI_APP_SERVER";

std::string lower(std::string_view text) {
  std::string result(text);
  // The lambda takes unsigned char because tolower is undefined for negative char values.
  std::transform(result.begin(), result.end(), result.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return result;
}

// The host of an address after its "scheme://": no user part, no port, IPv6 without brackets.
// Nothing when the authority is malformed.
std::optional<std::string> hostOf(std::string_view rest) {
  // Traced with "u@[::1]:80/x": the cut at "/" leaves "u@[::1]:80", dropping the user part leaves
  // "[::1]:80", and the text between the brackets is "::1".
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    authority.remove_prefix(at + 1);
  }
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view after = authority.substr(close + 1);
    // Only a port may follow the bracket, so "[::1]x" is malformed.
    if (!after.empty() && !after.starts_with(':')) return std::nullopt;
    return std::string(authority.substr(1, close - 1));
  }
  return std::string(authority.substr(0, authority.find(':')));
}

bool isLoopbackHost(const std::string& host) {
  if (lower(host) == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
    // In host byte order the top byte is the first number: 0x7F000001 >> 24 is 127, so the whole
    // 127 block counts as loopback.
    return (ntohl(v4.s_addr) >> 24) == 127;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    static const in6_addr loopback = IN6ADDR_LOOPBACK_INIT;
    // All 16 bytes must match ::1; an IPv4 loopback address mapped into IPv6 does not.
    return std::equal(std::begin(v6.s6_addr), std::end(v6.s6_addr), std::begin(loopback.s6_addr));
  }
  return false;
}

// Why an override is refused, naming no more of it than its scheme and host (a user part may
// hold a password).
std::string whyRefused(std::string_view address) {
  // Follows the tests of isAcceptableAddress in the same order, so the two must change together.
  // It is called for refused values only, which is why http here means a host other than this
  // machine.
  const size_t separator = address.find("://");
  if (separator == std::string_view::npos) return "it is not a web address";
  const std::string scheme = lower(address.substr(0, separator));
  const std::optional<std::string> host = hostOf(address.substr(separator + 3));
  if (!host || host->empty()) return "it names no host";
  if (scheme == "http") {
    return "plain http to " + *host +
           " (allowed only to this machine: localhost, 127.0.0.0/8, [::1])";
  }
  return "its scheme is " + scheme + ", not https";
}

// The refused value said last, so that each is said once.
std::mutex gRefusedMutex;
// Holds one value: refusing A, then B, then A again logs three times, while A twice in a row logs
// once.
std::string gLastRefused;

// Says once per refused value why it is not used.
void reportRefused(const std::string& value) {
  std::lock_guard lock(gRefusedMutex);
  if (value == gLastRefused) return;
  gLastRefused = value;
  base::log::warn(std::string(kVariable) + " is not used: " + whyRefused(value) + "; using " +
                  kDefaultAddress);
}

}  // namespace

bool isAcceptableAddress(std::string_view address) {
  const size_t separator = address.find("://");
  if (separator == std::string_view::npos) return false;
  const std::string scheme = lower(address.substr(0, separator));
  const std::optional<std::string> host = hostOf(address.substr(separator + 3));
  if (!host || host->empty()) return false;
  // The host test comes first, so even https is refused when no host is named.
  if (scheme == "https") return true;
  return scheme == "http" && isLoopbackHost(*host);
}

// An unset, empty or refused override leaves the default in place. Trailing slashes are all
// removed, two as well as one, because requestAddress() appends a path that begins with "/".
std::string address() {
  std::string result = kDefaultAddress;
  if (const char* fromEnvironment = std::getenv(kVariable);
      fromEnvironment != nullptr && *fromEnvironment != '\0') {
    if (isAcceptableAddress(fromEnvironment)) {
      result = fromEnvironment;
    } else {
      reportRefused(fromEnvironment);
    }
  }
  while (!result.empty() && result.back() == '/') result.pop_back();
  return result;
}

bool isOwnPage(std::string_view page) {
  const std::optional<base::WebOrigin> origin = base::WebOrigin::of(page);
  // The page's origin is tested first; otherwise two addresses without a readable origin would
  // compare as equal.
  return origin && origin == base::WebOrigin::of(address());
}

std::string host() {
  const std::string server = address();
  const size_t separator = server.find("://");
  if (separator == std::string::npos) return "";
  return hostOf(std::string_view(server).substr(separator + 3)).value_or("");
}

std::string requestAddress() { return address() + "/gravon/request"; }

void resetForTesting() {
  std::lock_guard lock(gRefusedMutex);
  gLastRefused.clear();
}

}  // namespace AppServer
