#pragma once
// The emoji texts of the keyboard, read from the emoji table in its order, and the conversion of a
// Unicode code point into its character.

#include <cstdint>
#include <string>
#include <vector>

class Emojis {
 public:
  // A new list: the "emoji" text of every table entry, in order ("" for an entry that is not a
  // dictionary or has no such text). Empty when there is no table.
  static std::vector<std::string> allEmoji();
  // The UTF-8 character of a code point; "" for 0, surrogates and values past U+10FFFF, so that
  // no NUL or broken character reaches a text.
  static std::string emojiWithCode(uint32_t code);
};
