// Percent escaping of values and addresses, and unescaping.

#include <gtest/gtest.h>

#include "base/PercentEscape.h"

namespace percent_escape_test {

namespace {

// The escaped text must match byte for byte, so the hex digits have to be upper case.
TEST(PercentEscapeTest, AValueEscapesEveryReservedCharacterAndEveryNonAsciiByte) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  const Case cases[] = {
      {"Az09-._~", "Az09-._~"},
      {"!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D"},
      {"a b\"", "a%20b%22"},
      {"艾欧", "%E8%89%BE%E6%AC%A7"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::percentEscapeValue(c.text), c.escaped);
    // The CJK case also checks that bytes are put back together: %E8%89%BE becomes one character.
    EXPECT_EQ(base::percentUnescape(c.escaped), c.text) << "round trip";
  }
}

TEST(PercentEscapeTest, AnAddressKeepsItsStructureAndTheEscapesAlreadyInIt) {
  // A value escaped once stays escaped once: "a&b" does not become a second field.
  const std::string query = "name=" + base::percentEscapeValue("a&b=c") + "&realm=艾 欧";
  // '%' is left alone in an address, so %26 and %3D pass through unchanged, while the raw space
  // and the CJK bytes of realm are escaped.
  EXPECT_EQ(base::percentEscapeAddress("http://127.0.0.1:80/p.html?" + query + "#top"),
            "http://127.0.0.1:80/p.html?name=a%26b%3Dc&realm=%E8%89%BE%20%E6%AC%A7#top");
  EXPECT_EQ(base::percentEscapeAddress("objc://x/[1,2];'$'!*()+@"), "objc://x/[1,2];'$'!*()+@");
  EXPECT_EQ(base::percentEscapeAddress("a\"b<c>{d}|\\^`"), "a%22b%3Cc%3E%7Bd%7D%7C%5C%5E%60");
}

TEST(PercentEscapeTest, BrokenEscapesAndBytesThatAreNotUtf8CannotBeUnescaped) {
  // The first four break the escape itself. The last four decode to bytes that are not UTF-8:
  // 0xFF, an overlong '/', a surrogate half, and a three-byte character that stops after two.
  for (const char* text : {"%", "%4", "abc%G1", "%zz", "%FF", "%C0%AF", "%ED%A0%80", "%E8%89"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base::percentUnescape(text), std::nullopt);
  }
  EXPECT_EQ(base::percentUnescape("%7B%22a%22%3A1%7D+x"), "{\"a\":1}+x") << "'+' stays a plus";
  EXPECT_EQ(base::percentUnescape("%f0%9f%98%80"), "\xF0\x9F\x98\x80") << "lower-case hex";
}

}  // namespace

}  // namespace percent_escape_test
