#include "base/Uuid.h"

#include <openssl/rand.h>
#include <sys/random.h>

#include <array>
#include <cstdint>
#include <random>

namespace base {

namespace {

std::array<uint8_t, 16> randomBytes() {
  std::array<uint8_t, 16> bytes{};
  // The system's generator first: one call of a microsecond or two, where OpenSSL's takes ten
  // times that on a thread that has not asked for a while (every sent message asks for an id).
  if (::getrandom(bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()) &&
      RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    // Both generators failed (they practically never do): fall back to the random device
    // rather than hand out a predictable identifier.
    std::random_device device;
    for (auto& byte : bytes) byte = static_cast<uint8_t>(device());
  }
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  return bytes;
}

std::string format(bool dashes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto bytes = randomBytes();
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (dashes && (i == 4 || i == 6 || i == 8 || i == 10)) out.push_back('-');
    out.push_back(kDigits[bytes[i] >> 4]);
    out.push_back(kDigits[bytes[i] & 0x0F]);
  }
  return out;
}

}  // namespace

std::string uuidString() { return format(true); }
std::string uuidHex32() { return format(false); }

}  // namespace base
