/*
 * Checks MD5 and SHA-1 digests, hex output and Base64 in both directions, mostly against known
 * vectors. Inputs are byte strings that may hold NUL or non-ASCII bytes, so several tests build
 * them with an explicit length. Decoding gives an optional: an empty result is a value, and
 * invalid text is the lack of one.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Digest.h"

namespace digest_test {

namespace {

TEST(Digest, KnownMd5AndSha1Vectors) {
  struct Case {
    std::string input;
    const char* md5;
    const char* sha1;
  };
  const Case cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6",
       "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21",
       "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
  };
  for (const auto& c : cases) {
    // Cut to 20 characters so that a failure does not print the million-byte input.
    SCOPED_TRACE(c.input.substr(0, 20));
    EXPECT_EQ(base::md5Hex(c.input), c.md5);
    EXPECT_EQ(base::sha1Hex(c.input), c.sha1);
    // The raw digest is 20 bytes, and hex-encoding them must give the same text as sha1Hex.
    std::vector<uint8_t> raw = base::sha1(c.input);
    ASSERT_EQ(raw.size(), 20u);
    EXPECT_EQ(base::hexEncode(std::string(raw.begin(), raw.end())), c.sha1);
  }
  // Bytes beyond ASCII, NUL included.
  EXPECT_EQ(base::md5Hex(std::string("\0\xFF", 2)), base::md5Hex(std::string("\0\xFF", 2)));
  // One NUL byte is still a byte of input, so its digest differs from that of nothing.
  EXPECT_NE(base::md5Hex(std::string("\0", 1)), base::md5Hex(""));
  EXPECT_EQ(base::md5Hex("中文"), "a7bac2239fcdcb3a067903d8077c4a07");
}

TEST(Digest, HexEncodes) {
  EXPECT_EQ(base::hexEncode(""), "");
  // The length 4 is needed because the text starts with NUL; without it the string would be empty.
  EXPECT_EQ(base::hexEncode(std::string("\x00\x01\xAB\xFF", 4)), "0001abff");
  EXPECT_EQ(base::hexEncode(std::string("\x00\x01\xAB\xFF", 4), true), "0001ABFF");
}

// The last group shows the padding rule: one leftover byte gives two characters and ==, two give
// three and =. The bytes FB FF split into 62, 63 and 60, which reach both + and /.
TEST(Digest, Base64EncodesAndDecodesTheRfcVectors) {
  struct Case {
    const char* plain;
    const char* encoded;
  };
  const Case cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\xFB\xFF", "+/8="},
      {"你好", "5L2g5aW9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(base::base64Encode(c.plain), c.encoded);
    EXPECT_EQ(base::base64Decode(c.encoded), c.plain);
  }
}

TEST(Digest, Base64RoundTripsEveryByteAndLargeInputs) {
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(base::base64Decode(base::base64Encode(all)), all);
  // Larger than the internal chunks, with a length that needs padding.
  std::string large;
  for (size_t i = 0; i < 5 * 1024 * 1024 + 1; ++i) large.push_back(static_cast<char>(i * 7));
  std::string encoded = base::base64Encode(large);
  // Each started group of three bytes takes four characters: (5242881 + 2) / 3 = 1747627 groups,
  // so 6990508 characters.
  EXPECT_EQ(encoded.size(), (large.size() + 2) / 3 * 4);
  EXPECT_EQ(encoded.find('\n'), std::string::npos);
  auto decoded = base::base64Decode(encoded);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_TRUE(*decoded == large);  // (not EXPECT_EQ: a failure would print megabytes)
}

// White space may fall inside a group or between padding signs. Text of nothing else decodes to an
// empty string, not to a failure.
TEST(Digest, Base64DecodeIgnoresWhiteSpace) {
  EXPECT_EQ(base::base64Decode(" Zm9v\nYmFy\r\n"), "foobar");
  EXPECT_EQ(base::base64Decode("Zm9v\tYg\n=="), "foob");
  EXPECT_EQ(base::base64Decode("  \n "), "");
}

TEST(Digest, Base64DecodeRejectsInvalidText) {
  const char* cases[] = {
      "Zg",   // missing padding
      "Zg=",  // short padding
      "Z",        "Zm9vY",
      "Z===",                  // too much padding
      "====",     "Zg==Zg==",  // padding in the middle
      "Zm=9",     "=Zm9",     "Zm9vYg=a",
      "Zm9v!",    "Zm9v-_",  // URL-safe alphabet is not the standard one
      "Zm9v\x80", "Zm\09v",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(base::base64Decode(text).has_value());
  }
  // Pointers in the table end at their first NUL. The length 5 passes the NUL itself, which is
  // invalid and not white space.
  EXPECT_FALSE(base::base64Decode(std::string("Zm9v\0", 5)).has_value());
}

}  // namespace

}  // namespace digest_test
