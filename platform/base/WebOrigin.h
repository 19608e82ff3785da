#pragma once
// The origin of a web address (scheme, host and port), read strictly: only a plain
// "http(s)://host[:port]" head followed by "/", "?", "#" or the end has one. A head that browsers
// may read in more than one way (user information before "@", a backslash, an escape, white
// space or a control character, bytes beyond ASCII) has none, so that a comparison of origins
// never takes a foreign page for one of ours.

#include <optional>
#include <string>
#include <string_view>

namespace base {

struct WebOrigin {
  // "http" or "https", in lower case.
  std::string scheme;
  // In lower case; an IPv6 address keeps its brackets.
  std::string host;
  // The scheme's default port (80, 443) when the address names none.
  int port = 0;

  // Nothing for an address without such an origin.
  static std::optional<WebOrigin> of(std::string_view address);

  bool operator==(const WebOrigin&) const = default;
};

}  // namespace base
