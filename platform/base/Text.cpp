#include "base/Text.h"

#include <unicode/brkiter.h>
#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "base/Date.h"

namespace base {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes the next code point of the UTF-8 bytes at `i` and moves `i` past it; an ill-formed
// sequence (each maximal subpart) reads as U+FFFD.
inline UChar32 nextCodePoint(std::string_view utf8, size_t& i) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
  const size_t length = utf8.size();
  UChar32 c;
  U8_NEXT_OR_FFFD(bytes, i, length, c);
  return c;
}

void appendUtf8(std::string& out, UChar32 c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// UTF-8 <-> ICU strings. Both directions replace ill-formed input with U+FFFD.
icu::UnicodeString toUnicode(std::string_view utf8) {
  const std::u16string units = toUtf16(utf8);
  return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

std::string fromUnicode(const icu::UnicodeString& text) {
  return toUtf8(std::u16string_view(text.getBuffer(), static_cast<size_t>(text.length())));
}

// Whether the UTF-16 unit is the trail of a surrogate pair that starts one unit before.
bool splitsPair(const std::u16string& units, size_t index) {
  return index > 0 && index < units.size() && U16_IS_LEAD(units[index - 1]) &&
         U16_IS_TRAIL(units[index]);
}

const icu::Normalizer2* nfd() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFDInstance(status);
  return U_SUCCESS(status) ? normalizer : nullptr;
}

const icu::Normalizer2* nfc() {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
  return U_SUCCESS(status) ? normalizer : nullptr;
}

icu::UnicodeString normalized(const icu::Normalizer2* normalizer, const icu::UnicodeString& text) {
  if (normalizer == nullptr) return text;
  UErrorCode status = U_ZERO_ERROR;
  icu::UnicodeString result = normalizer->normalize(text, status);
  return U_SUCCESS(status) ? result : text;
}

icu::UnicodeString withoutNonspacingMarks(const icu::UnicodeString& text) {
  icu::UnicodeString result;
  for (int32_t i = 0; i < text.length();) {
    const UChar32 c = text.char32At(i);
    if (u_charType(c) != U_NON_SPACING_MARK) result.append(c);
    i += U16_LENGTH(c);
  }
  return result;
}

// Text of ASCII characters only. Its caseless form is itself with A-Z lowered: full case folding
// maps no other ASCII character, and normalization and accent removal leave ASCII as it is. This
// is most text the store folds (ids, message types), which then never reaches ICU.
bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiFolded(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) c = asciiLower(c);
  return folded;
}

bool asciiEqualsFolded(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// Canonical caseless form: NFD, full case folding, NFD again (folding may undo a
// decomposition), then NFC.
icu::UnicodeString caseFolded(std::string_view utf8, bool stripMarks) {
  icu::UnicodeString text = normalized(nfd(), toUnicode(utf8));
  text.foldCase(U_FOLD_CASE_DEFAULT);
  text = normalized(nfd(), text);
  if (stripMarks) text = withoutNonspacingMarks(text);
  return normalized(nfc(), text);
}

// Fixed notation with `precision` decimals, as printf("%.*f") writes it in the "C" locale.
std::string printfFixed(double value, int precision) {
  char buffer[400];  // The largest double has 309 integral digits.
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
  if (result.ec != std::errc()) return {};
  return std::string(buffer, result.ptr);
}

}  // namespace

std::u16string toUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const UChar32 c = nextCodePoint(utf8, i);
    if (c < 0x10000) {
      out += static_cast<char16_t>(c);
    } else {
      out += static_cast<char16_t>(U16_LEAD(c));
      out += static_cast<char16_t>(U16_TRAIL(c));
    }
  }
  return out;
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() * 3);
  for (size_t i = 0; i < utf16.size(); ++i) {
    UChar32 c = utf16[i];
    if (U16_IS_LEAD(c) && i + 1 < utf16.size() && U16_IS_TRAIL(utf16[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(c, utf16[i + 1]);
      ++i;
    } else if (U16_IS_SURROGATE(c)) {
      c = kReplacement;  // An unpaired surrogate has no UTF-8 form.
    }
    appendUtf8(out, c);
  }
  return out;
}

size_t utf16Length(std::string_view utf8) {
  size_t units = 0;
  for (size_t i = 0; i < utf8.size();) units += U16_LENGTH(nextCodePoint(utf8, i));
  return units;
}

char16_t utf16At(std::string_view utf8, size_t index) {
  size_t position = 0;
  for (size_t i = 0; i < utf8.size();) {
    const UChar32 c = nextCodePoint(utf8, i);
    if (c < 0x10000) {
      if (position == index) return static_cast<char16_t>(c);
      ++position;
    } else {
      if (position == index) return static_cast<char16_t>(U16_LEAD(c));
      if (position + 1 == index) return static_cast<char16_t>(U16_TRAIL(c));
      position += 2;
    }
  }
  return 0;
}

std::string utf16Substring(std::string_view utf8, size_t location, size_t length) {
  const std::u16string units = toUtf16(utf8);
  size_t begin = std::min(location, units.size());
  size_t end = length > units.size() - begin ? units.size() : begin + length;
  if (splitsPair(units, begin)) ++begin;
  if (splitsPair(units, end)) --end;
  if (end <= begin) return {};
  return toUtf8(std::u16string_view(units).substr(begin, end - begin));
}

std::string utf16SubstringFrom(std::string_view utf8, size_t location) {
  return utf16Substring(utf8, location, std::string_view::npos);
}

std::string utf16SubstringTo(std::string_view utf8, size_t location) {
  return utf16Substring(utf8, 0, location);
}

std::vector<std::u16string> composedCharacterSequences(std::string_view utf8) {
  std::vector<std::u16string> sequences;
  const std::u16string units = toUtf16(utf8);
  if (units.empty()) return sequences;
  // A break iterator per thread: creating one loads rules, and one must not be shared.
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  if (!iterator) {
    // No break rules: fall back to code points.
    for (size_t i = 0; i < units.size();) {
      const size_t n = U16_IS_LEAD(units[i]) && i + 1 < units.size() &&
                               U16_IS_TRAIL(units[i + 1])
                           ? 2
                           : 1;
      sequences.push_back(units.substr(i, n));
      i += n;
    }
    return sequences;
  }
  const icu::UnicodeString text(units.data(), static_cast<int32_t>(units.size()));
  iterator->setText(text);
  int32_t start = iterator->first();
  for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
       start = end, end = iterator->next()) {
    sequences.push_back(units.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
  }
  // Do not leave the iterator holding on to the local text.
  static const icu::UnicodeString kEmpty;
  iterator->setText(kEmpty);
  return sequences;
}

std::string trimWhitespace(std::string_view utf8) {
  // Every text field read from a message passes here, so only the ends are read where that
  // tells the answer: the first code point that is not white space, and then the last one, found
  // from the back while the bytes there are ASCII (an ASCII byte is a code point of its own
  // however the bytes before it decode). Anything else walks forward from the first.
  size_t begin = utf8.size();
  for (size_t i = 0; i < utf8.size();) {
    const size_t at = i;
    if (!u_isUWhiteSpace(nextCodePoint(utf8, i))) {
      begin = at;
      break;
    }
  }
  if (begin == utf8.size()) return {};
  size_t end = 0;
  for (size_t back = utf8.size(); back > begin; --back) {
    const auto byte = static_cast<unsigned char>(utf8[back - 1]);
    if (byte >= 0x80) break;
    if (!u_isUWhiteSpace(byte)) {
      end = back;
      break;
    }
  }
  if (end == 0) {
    for (size_t i = begin; i < utf8.size();) {
      const UChar32 c = nextCodePoint(utf8, i);
      if (!u_isUWhiteSpace(c)) end = i;
    }
  }
  if (end <= begin) return {};
  const std::string_view kept = utf8.substr(begin, end - begin);
  if (isValidUtf8(kept)) return std::string(kept);
  return toUtf8(toUtf16(kept));
}

std::string transliterateToLatin(std::string_view utf8) {
  // Making the transliterator parses rule sets (slow), and one instance is not safe to use from
  // two threads at once: one shared instance behind a lock.
  static std::mutex mutex;
  static icu::Transliterator* transliterator = nullptr;  // Kept for the life of the process.
  static bool failed = false;
  icu::UnicodeString text = toUnicode(utf8);
  {
    std::lock_guard lock(mutex);
    if (transliterator == nullptr && !failed) {
      UErrorCode status = U_ZERO_ERROR;
      UParseError parseError;
      transliterator = icu::Transliterator::createInstance(
          "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", UTRANS_FORWARD, parseError, status);
      if (U_FAILURE(status)) {
        delete transliterator;
        transliterator = nullptr;
        failed = true;
      }
    }
    if (transliterator != nullptr) transliterator->transliterate(text);
  }
  return fromUnicode(text);
}

std::string foldCaseAndAccents(std::string_view utf8) {
  if (isAscii(utf8)) return asciiFolded(utf8);
  return fromUnicode(caseFolded(utf8, /*stripMarks=*/true));
}

std::string foldCase(std::string_view utf8) {
  if (isAscii(utf8)) return asciiFolded(utf8);
  icu::UnicodeString text = toUnicode(utf8);
  text.foldCase(U_FOLD_CASE_DEFAULT);
  return fromUnicode(text);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) return asciiEqualsFolded(a, b);
  return caseFolded(a, /*stripMarks=*/false) == caseFolded(b, /*stripMarks=*/false);
}

bool equalsIgnoringCaseAndAccents(std::string_view a, std::string_view b) {
  if (isAscii(a) && isAscii(b)) return asciiEqualsFolded(a, b);
  return caseFolded(a, /*stripMarks=*/true) == caseFolded(b, /*stripMarks=*/true);
}

bool containsIgnoringCaseAndAccents(std::string_view haystack, std::string_view needle) {
  const std::string folded = foldCaseAndAccents(needle);
  if (folded.empty()) return false;
  // Both are well-formed UTF-8, so a byte match always starts on a character.
  return foldCaseAndAccents(haystack).find(folded) != std::string::npos;
}

int localizedCompare(std::string_view a, std::string_view b) {
  // Collators per locale, made once and kept for the life of the process. compare() is const
  // and ICU collators are safe for concurrent const use, so only the table needs the lock.
  static std::mutex mutex;
  static auto* collators = new std::map<std::string, icu::Collator*, std::less<>>;
  const std::string localeId = deviceLocale();
  icu::Collator* collator = nullptr;
  {
    std::lock_guard lock(mutex);
    auto found = collators->find(localeId);
    if (found == collators->end()) {
      UErrorCode status = U_ZERO_ERROR;
      icu::Collator* made = icu::Collator::createInstance(icu::Locale(localeId.c_str()), status);
      if (U_FAILURE(status)) {
        delete made;
        made = nullptr;
      }
      found = collators->emplace(localeId, made).first;
    }
    collator = found->second;
  }
  if (collator == nullptr) {
    const int order = toUnicode(a).compareCodePointOrder(toUnicode(b));
    return (order > 0) - (order < 0);
  }
  UErrorCode status = U_ZERO_ERROR;
  const UCollationResult order = collator->compare(toUnicode(a), toUnicode(b), status);
  return order == UCOL_LESS ? -1 : order == UCOL_GREATER ? 1 : 0;
}

std::string toUpper(std::string_view utf8) {
  icu::UnicodeString text = toUnicode(utf8);
  text.toUpper(icu::Locale::getRoot());
  return fromUnicode(text);
}

std::string toLower(std::string_view utf8) {
  icu::UnicodeString text = toUnicode(utf8);
  text.toLower(icu::Locale::getRoot());
  return fromUnicode(text);
}

bool containsEmojiCharacter(std::string_view utf8) {
  bool previousIsEmoji = false;
  for (size_t i = 0; i < utf8.size();) {
    const UChar32 c = nextCodePoint(utf8, i);
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return true;
    if (c == 0xFE0F && previousIsEmoji) return true;
    previousIsEmoji = u_hasBinaryProperty(c, UCHAR_EMOJI);
  }
  return false;
}

bool isValidUtf8(std::string_view bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t length = bytes.size();
  for (size_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(data, i, length, c);
    if (c < 0) return false;
  }
  return true;
}

std::string formatFixed6(double value) {
  // A whole number (the stored times are whole milliseconds) is its integer and six zeros: the
  // same text as the general conversion, at a fraction of its cost. Below 2^53 every whole
  // double is exact as an integer; minus zero keeps its sign through the general path.
  constexpr double kExactWhole = 9007199254740992.0;
  if (value == std::trunc(value) && std::fabs(value) < kExactWhole &&
      !(value == 0 && std::signbit(value))) {
    char buffer[32];
    char* end = std::to_chars(buffer, buffer + 20, static_cast<int64_t>(value)).ptr;
    std::memcpy(end, ".000000", 7);
    return std::string(buffer, end + 7);
  }
  return printfFixed(value, 6);
}

}  // namespace base
