#include "app/NSStringMd5.h"

#include <cstdint>
#include <string>

#include "base/Digest.h"
#include "base/Log.h"

namespace {

// Salt put before the address; fixed once, since codes must stay the same from run to run.
constexpr std::string_view kShortUrlKey = "zorvi6";
constexpr std::string_view kShortUrlAlphabet =
    "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(kShortUrlAlphabet.size() == 62);

}  // namespace

std::string NSStringMd5::md5HexDigest(std::string_view text) {
  std::string digest = base::md5Hex(text);
  base::log::debug(digest);
  return digest;
}

std::string NSStringMd5::shortUrl(std::string_view url) {
  std::string salted(kShortUrlKey);
  salted += url;
  const std::string hex = base::md5Hex(salted);

  // Each group of eight hex digits gives a six-character code; the first group's code is the
  // one used, so only that one is made.
  uint32_t value = static_cast<uint32_t>(std::stoul(hex.substr(0, 8), nullptr, 16)) & 0x3FFFFFFF;
  std::string code;
  for (int i = 0; i < 6; ++i) {
    // 0x3D is a bit mask, not a remainder: an index with bit 1 set is never picked, so only
    // 32 of the 62 characters ever appear in a code.
    code += kShortUrlAlphabet[value & 0x3D];
    value >>= 5;
  }
  return code;
}
