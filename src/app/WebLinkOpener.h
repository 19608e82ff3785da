#pragma once
// A web address a user tapped in a text (a channel post, a comment): the system opens it in its
// browser; where the system cannot (a desktop without a browser), the program's own web page
// screen shows it on the selected tab's stack, so that a tap on a link never does nothing.

#include <string>

class WebLinkOpener {
 public:
  // The title of the program's own page when it shows the address.
  static constexpr const char* kTitle = "详情";

  // Only http and https addresses open; anything else does nothing. Whether it opened.
  static bool open(const std::string& address);
};
