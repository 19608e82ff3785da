/*
 * Lists the emoji texts of the shared table and builds UTF-8 by hand for one code point; the two
 * functions share no state.
 */
#include "messages/views/Emojis.h"

#include "app/GameCommon.h"

std::vector<std::string> Emojis::allEmoji() {
  std::vector<std::string> emojis;
  const base::Json& table = GameCommon::shareGameCommon().emoji_array();
  if (!table.is_array()) return emojis;
  emojis.reserve(table.size());
  // Adds one element per entry, even an empty one, so a position in the list is also the position
  // in the table.
  for (const auto& entry : table) emojis.push_back(GameCommon::fieldText(entry, "emoji"));
  return emojis;
}

std::string Emojis::emojiWithCode(uint32_t code) {
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    // Four bytes carry 3+6+6+6 bits: 0x1F600 gives F0, 9F, 98, 80.
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}
