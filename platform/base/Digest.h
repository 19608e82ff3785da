#pragma once
// Digests and Base64 (OpenSSL).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// Lowercase hexadecimal digests of the bytes.
std::string md5Hex(std::string_view bytes);
std::string sha1Hex(std::string_view bytes);
std::vector<uint8_t> sha1(std::string_view bytes);

std::string base64Encode(std::string_view bytes);
// nullopt when the text is not valid Base64 (white space is ignored).
std::optional<std::string> base64Decode(std::string_view text);

std::string hexEncode(std::string_view bytes, bool uppercase = false);

}  // namespace base
