#include "base/Digest.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace base {

namespace {

// The digest of the bytes with an EVP algorithm; empty if OpenSSL fails (it does not for
// these algorithms short of running out of memory).
std::vector<uint8_t> evpDigest(const EVP_MD* algorithm, std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, algorithm, nullptr) != 1) {
    return {};
  }
  return std::vector<uint8_t>(digest.begin(), digest.begin() + length);
}

std::string_view asText(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool isBase64Space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool isBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
         c == '/';
}

}  // namespace

std::string md5Hex(std::string_view bytes) {
  return hexEncode(asText(evpDigest(EVP_md5(), bytes)));
}

std::string sha1Hex(std::string_view bytes) {
  return hexEncode(asText(evpDigest(EVP_sha1(), bytes)));
}

std::vector<uint8_t> sha1(std::string_view bytes) { return evpDigest(EVP_sha1(), bytes); }

std::string base64Encode(std::string_view bytes) {
  if (bytes.empty()) return {};
  // EVP_EncodeBlock takes an int length; encode in whole 3-byte groups of bounded size.
  constexpr size_t kChunk = 3 * 1024 * 1024;
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::string buffer;
  for (size_t start = 0; start < bytes.size(); start += kChunk) {
    size_t length = std::min(kChunk, bytes.size() - start);
    buffer.resize((length + 2) / 3 * 4 + 1);
    int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data() + start),
                                  static_cast<int>(length));
    if (written < 0) std::abort();  // cannot happen for a non-negative length
    out.append(buffer.data(), static_cast<size_t>(written));
  }
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  // Validate strictly first (EVP_DecodeBlock is lenient about several things): only the
  // standard alphabet, whole groups of four, and "=" padding only at the very end (at most two).
  std::string clean;
  clean.reserve(text.size());
  for (char c : text) {
    if (isBase64Space(c)) continue;
    if (!isBase64Letter(c) && c != '=') return std::nullopt;
    clean.push_back(c);
  }
  if (clean.empty()) return std::string();
  if (clean.size() % 4 != 0) return std::nullopt;
  size_t padding = 0;
  while (padding < clean.size() && clean[clean.size() - 1 - padding] == '=') ++padding;
  if (padding > 2) return std::nullopt;
  size_t firstPad = clean.find('=');
  if (firstPad != std::string::npos && firstPad != clean.size() - padding) return std::nullopt;

  std::string out;
  out.reserve(clean.size() / 4 * 3);
  // Decode in bounded chunks of whole groups (EVP_DecodeBlock takes an int length).
  constexpr size_t kChunk = 4 * 1024 * 1024;
  std::string buffer;
  for (size_t start = 0; start < clean.size(); start += kChunk) {
    size_t length = std::min(kChunk, clean.size() - start);
    buffer.resize(length / 4 * 3);
    int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                  reinterpret_cast<const unsigned char*>(clean.data() + start),
                                  static_cast<int>(length));
    if (written < 0) return std::nullopt;
    out.append(buffer.data(), static_cast<size_t>(written));
  }
  // EVP_DecodeBlock counts the padding as zero bytes; drop them.
  out.resize(out.size() - padding);
  return out;
}

std::string hexEncode(std::string_view bytes, bool uppercase) {
  const char* digits = uppercase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
  }
  return out;
}

}  // namespace base
