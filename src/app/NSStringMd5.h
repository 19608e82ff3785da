#pragma once
// MD5 of a text as lowercase hexadecimal, and the six-character short code of an address.

#include <string>
#include <string_view>

class NSStringMd5 {
 public:
  // The 32 lowercase hexadecimal digits of the MD5 of the text's UTF-8 bytes; also logged.
  static std::string md5HexDigest(std::string_view text);
  // A six-character code of letters and digits made from the MD5 of the address.
  static std::string shortUrl(std::string_view url);
};
