#pragma once
// Digests of the WeChat Pay requests.

#include <string>

class WXUtil {
 public:
  // The MD5 of the text's UTF-8 bytes as 32 upper-case hexadecimal digits.
  static std::string md5(const std::string& text);
};
