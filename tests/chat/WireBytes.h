#pragma once
// Hex spelling of wire bytes for the chat transport's tests: "0D 04 00" and back.

#include <cstdint>
#include <string>
#include <string_view>

namespace test {

inline std::string bytesFromHex(std::string_view hex) {
  std::string out;
  int high = -1;
  for (char c : hex) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) continue;
    if (high < 0) {
      high = digit;
    } else {
      out.push_back(static_cast<char>(high * 16 + digit));
      high = -1;
    }
  }
  return out;
}

inline std::string hexOf(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (!out.empty()) out.push_back(' ');
    out.push_back(kDigits[byte >> 4]);
    out.push_back(kDigits[byte & 0x0F]);
  }
  return out;
}

// One length-delimited field: tag byte, one-byte length, value (values under 128 bytes).
inline std::string lengthField(uint8_t tag, std::string_view value) {
  std::string out;
  out.push_back(static_cast<char>(tag));
  out.push_back(static_cast<char>(value.size()));
  out.append(value);
  return out;
}

}  // namespace test
