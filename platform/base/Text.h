#pragma once
// Text helpers. Texts are UTF-8; lengths, indexes and ranges count UTF-16 code units, as the
// phone platform's strings do.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// Number of UTF-16 code units of the text.
size_t utf16Length(std::string_view utf8);
// The UTF-16 code unit at `index` (0 when out of range).
char16_t utf16At(std::string_view utf8, size_t index);
// The text of UTF-16 units [location, location + length), clamped to the text. A cut through a
// surrogate pair keeps the whole pair out.
std::string utf16Substring(std::string_view utf8, size_t location, size_t length);
std::string utf16SubstringFrom(std::string_view utf8, size_t location);
std::string utf16SubstringTo(std::string_view utf8, size_t location);

// The text split into composed character sequences (user-perceived characters), each as UTF-16.
std::vector<std::u16string> composedCharacterSequences(std::string_view utf8);

// Removes leading and trailing white space and line breaks (Unicode White_Space).
std::string trimWhitespace(std::string_view utf8);

// Han characters written in Latin letters (pinyin, syllables separated by spaces: "张三" gives
// "zhang san"), then every nonspacing mark removed (tone marks, accents; also kana voicing
// marks). Text in other scripts is otherwise left as it is.
std::string transliterateToLatin(std::string_view utf8);

// Case and accent folding: the one rule used for case-insensitive comparisons.
std::string foldCaseAndAccents(std::string_view utf8);
std::string foldCase(std::string_view utf8);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool equalsIgnoringCaseAndAccents(std::string_view a, std::string_view b);
// As the platform's search, an empty needle (after folding) is found nowhere.
bool containsIgnoringCaseAndAccents(std::string_view haystack, std::string_view needle);

// Locale-aware ordering (<0, 0, >0) with the device's locale collation.
int localizedCompare(std::string_view a, std::string_view b);

std::string toUpper(std::string_view utf8);
std::string toLower(std::string_view utf8);

// Whether the text holds a character with an emoji presentation.
bool containsEmojiCharacter(std::string_view utf8);

// Whether the bytes are valid UTF-8.
bool isValidUtf8(std::string_view bytes);

// printf-style "%f" of a number as the platform writes it (six decimals).
std::string formatFixed6(double value);

}  // namespace base
