/*
 * Escapes text byte by byte and turns escapes back into bytes. The two escapers differ only in
 * which ASCII characters they leave alone, and a character of several bytes becomes several
 * escapes, "é" giving "%C3%A9". Unescaping therefore checks UTF-8 once, over the finished result,
 * since a single escape may hold just part of a character.
 */
#include "base/PercentEscape.h"

#include <cstdint>

namespace base {

namespace {

constexpr char kPercentHexDigits[] = "0123456789ABCDEF";

bool percentIsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Takes an unsigned byte so that both halves index the table within 0 to 15: 0x2F gives 2 and 15,
// hence "%2F".
void percentAppendEscaped(std::string& out, unsigned char c) {
  out += '%';
  out += kPercentHexDigits[c >> 4];
  out += kPercentHexDigits[c & 0x0F];
}

int percentHexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, at most
// U+10FFFF.
bool percentIsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t value = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      length = 2;
      value = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      value = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      value = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text is refused before its missing bytes are read.
    if (i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      value = (value << 6) | (next & 0x3F);
    }
    // Indexed by sequence length, the smallest value that needs it: C0 AF decodes to 0x2F, below
    // 0x80, so it is overlong and refused.
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return false;
    i += length;
  }
  return true;
}

}  // namespace

std::string percentEscapeValue(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (percentIsUnreserved(c))
      out += static_cast<char>(c);
    else
      percentAppendEscaped(out, c);
  }
  return out;
}

std::string percentEscapeAddress(std::string_view text) {
  // Because "%" is kept, "%20" isn't escaped twice, but a bare "%" also passes unchanged.
  static constexpr std::string_view kStructure = ":/?#[]@!$&'()*+,;=%";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (percentIsUnreserved(c) || (c < 0x80 && kStructure.find(static_cast<char>(c)) != std::string_view::npos))
      out += static_cast<char>(c);
    else
      percentAppendEscaped(out, c);
  }
  return out;
}

std::optional<std::string> percentUnescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // "+" is copied as it is, not read as a space.
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must exist: "%4" has size 2, and 0 + 2 >= 2 fails it.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = percentHexValue(text[i + 1]);
    const int low = percentHexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    // Decoded bytes aren't read again, so "%2541" becomes "%41", not "A".
    i += 2;
  }
  if (!percentIsUtf8(out)) return std::nullopt;
  return out;
}

}  // namespace base
