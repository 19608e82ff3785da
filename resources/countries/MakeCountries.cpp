// Writes "countries.json": every region the phone-number library knows, with its Chinese name
// from ICU, its calling code ("+86") and as "nameSort" the upper-case initial of the name's
// pinyin. Regions come in order of their codes; the picker groups and sorts them itself.
//
// Needs the Debian packages libicu-dev and libphonenumber-dev. Run once by hand:
//   g++ -std=c++20 -O1 MakeCountries.cpp -o /tmp/make-countries \
//       $(pkg-config --cflags --libs icu-uc icu-i18n) -lphonenumber
//   /tmp/make-countries > countries.json
// Polyphonic first characters read by Han-Latin as the other reading are fixed in kReadings
// (checked by eye against the names).

#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// First characters whose reading in a region's name differs from the transliterator's choice.
const std::map<std::string, char> kReadings = {
    {"秘", 'B'},  // 秘鲁: bì, not mì
};

std::string jsonEscaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main() {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> latin(
      icu::Transliterator::createInstance("Han-Latin; Latin-ASCII; Upper", UTRANS_FORWARD, status));
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "no Han-Latin transliterator\n");
    return 1;
  }
  const icu::Locale chinese("zh", "CN");
  const auto& phone = *i18n::phonenumbers::PhoneNumberUtil::GetInstance();
  std::set<std::string> regions;
  phone.GetSupportedRegions(&regions);

  std::multimap<int, std::string> lines;
  for (const std::string& region : regions) {
    const int code = phone.GetCountryCodeForRegion(region);
    if (code == 0) continue;
    icu::UnicodeString name;
    icu::Locale("", region.c_str()).getDisplayCountry(chinese, name);
    std::string utf8;
    name.toUTF8String(utf8);
    if (utf8.empty() || utf8 == region) continue;
    icu::UnicodeString first = name.tempSubString(0, name.moveIndex32(0, 1));
    std::string firstUtf8;
    first.toUTF8String(firstUtf8);
    char initial = 0;
    if (const auto fixed = kReadings.find(firstUtf8); fixed != kReadings.end()) {
      initial = fixed->second;
    } else {
      icu::UnicodeString reading = first;
      latin->transliterate(reading);
      std::string ascii;
      reading.toUTF8String(ascii);
      for (const char c : ascii) {
        if (c >= 'A' && c <= 'Z') {
          initial = c;
          break;
        }
      }
    }
    if (!initial) continue;
    char entry[512];
    std::snprintf(entry, sizeof entry, "  {\"nationName\": \"%s\", \"nationNum\": \"+%d\", \"nameSort\": \"%c\"}",
                  jsonEscaped(utf8).c_str(), code, initial);
    lines.emplace(code, entry);
  }
  std::printf("[\n");
  size_t index = 0;
  for (const auto& [code, entry] : lines) {
    std::printf("%s%s\n", entry.c_str(), ++index < lines.size() ? "," : "");
  }
  std::printf("]\n");
  return 0;
}
