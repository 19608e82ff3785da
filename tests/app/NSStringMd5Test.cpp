/*
 * Checks the MD5 hex digest of a string, the log level at which that digest is written, and the
 * six-character codes made from addresses. Digests and codes are compared with fixed values, and a
 * last test checks a property that codes for many addresses must share.
 */
#include "app/NSStringMd5.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Log.h"

namespace ns_string_md5_test {

namespace {

TEST(NSStringMd5Test, HexDigestOfUtf8Bytes) {
  struct Case {
    std::string text;
    const char* digest;
  };
  // The explicit length keeps the zero byte inside the last text; built from the bare literal, the
  // string would end after "a".
  const std::vector<Case> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
      {std::string("a\0b", 3), "70350f6027bce3713f6b76473084309b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.digest);
    EXPECT_EQ(NSStringMd5::md5HexDigest(c.text), c.digest);
  }
}

// The digest is a line of the debug console only.
TEST(NSStringMd5Test, HexDigestIsLoggedAtTheDebugLevel) {
  const base::log::Level level = base::log::level();
  base::log::setCapture(true);
  // Drops whatever was captured earlier, so the search below sees only this test's lines.
  base::log::takeCaptured();
  base::log::setLevel(base::log::Level::Info);
  NSStringMd5::md5HexDigest("abc");
  EXPECT_EQ(base::log::takeCaptured().find("900150983cd24fb0d6963f7d28e17f72"), std::string::npos);
  base::log::setLevel(base::log::Level::Debug);
  NSStringMd5::md5HexDigest("abc");
  EXPECT_NE(base::log::takeCaptured().find("900150983cd24fb0d6963f7d28e17f72"), std::string::npos);
  base::log::setCapture(false);
  // Level and capture are global to the process, so both are put back for later tests.
  base::log::setLevel(level);
}

TEST(NSStringMd5Test, ShortUrlCodes) {
  struct Case {
    std::string url;
    const char* code;
  };
  const std::vector<Case> cases = {
      {"http://www.example.com/a/b?c=1", "7fA7Bv"},
      {"", "nmQ3Uz"},
      {"https://zorvi.example/分享", "vIRJvm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(NSStringMd5::shortUrl(c.url), c.code);
  }
}

TEST(NSStringMd5Test, ShortUrlPicksCharactersByMaskNotRemainder) {
  // With the mask 0x3D an alphabet index never has bit 1 set: "c", "d", "g", "h", ... (indexes
  // 2, 3, 6, 7, ...) can never appear, whatever the address.
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // 0x3D is binary 111101, so the largest index is 61, the alphabet's last. A remainder by 62
  // could also give 2 or 3, and over 1200 characters such an index would almost surely turn up.
  for (int i = 0; i < 200; ++i) {
    const std::string code = NSStringMd5::shortUrl("https://example.com/" + std::to_string(i));
    SCOPED_TRACE(code);
    ASSERT_EQ(code.size(), 6u);
    for (char ch : code) {
      const size_t index = alphabet.find(ch);
      ASSERT_NE(index, std::string::npos);
      EXPECT_EQ(index & 2u, 0u);
    }
  }
}

}  // namespace

}  // namespace ns_string_md5_test
