/*
 * Exercises the text helpers of base/Text.h on UTF-8 strings: UTF-16 counting and slicing,
 * grapheme splitting, trimming, pinyin, folding and case mapping, collation, emoji detection,
 * validity and number formatting. Most tests walk a table of inputs and expected results, and
 * SCOPED_TRACE tells which row failed. One list of malformed strings feeds the conversion,
 * validity and bad-input tests, so an entry added to it has to hold in each of them. The collation
 * tests change the device locale and reset it through their fixture. Folding is also compared with
 * ICU, and number formatting with the C library.
 */
#include "base/Text.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "base/Date.h"

namespace text_test {

namespace {

// Bytes that are no UTF-8: a stray continuation byte, an overlong '/', an encoded surrogate, a
// code point above U+10FFFF, a truncated sequence, a byte that never appears.
const std::vector<std::string> kInvalidUtf8 = {
    "\x80", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE4\xB8", "\xFF", "a\xFE" "b",
};

// The expected lengths are UTF-16 units, neither bytes nor visible characters. The family is three
// emoji of two units each and two joiners of one, 3 * 2 + 2 = 8; the keycap is the digit, U+FE0F
// and U+20E3, so 3.
TEST(TextUtf16, LengthsCountUtf16Units) {
  struct Case {
    const char* name;
    std::string text;
    size_t length;
  };
  const std::vector<Case> cases = {
      {"empty", "", 0},
      {"ASCII", "abc", 3},
      {"Chinese", "中文", 2},
      {"Chinese and digits", "张三123", 5},
      {"one emoji is a surrogate pair", "😀", 2},
      {"mixed", "a😀中", 4},
      {"flag: two regional indicators", "🇨🇳", 4},
      {"family: three emoji joined by ZWJ", "👨‍👩‍👧", 8},
      {"keycap", "1\xEF\xB8\x8F\xE2\x83\xA3", 3},
      {"combining accent", "e\xCC\x81", 2},
      {"stray byte reads as one U+FFFD", "\xFF", 1},
      {"truncated sequence reads as one U+FFFD", "a\xE4\xB8", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::utf16Length(c.text), c.length);
    // The count and the real conversion must agree, for malformed bytes too, so that an index
    // worked out from one fits the other.
    EXPECT_EQ(base::toUtf16(c.text).size(), c.length);
  }
}

TEST(TextUtf16, UnitAtIndex) {
  const std::string text = "a😀中";
  EXPECT_EQ(base::utf16At(text, 0), u'a');
  // U+1F600 lies above U+FFFF and takes two units: 0x1F600 - 0x10000 = 0xF600, whose upper ten
  // bits are 0x3D and lower ten 0x200, giving 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
  EXPECT_EQ(base::utf16At(text, 1), 0xD83D);
  EXPECT_EQ(base::utf16At(text, 2), 0xDE00);
  EXPECT_EQ(base::utf16At(text, 3), u'中');
  // Index 4 is one past the last unit. Out of range reads as 0, so a caller that must tell the end
  // from a NUL character has to compare with the length.
  EXPECT_EQ(base::utf16At(text, 4), 0);
  EXPECT_EQ(base::utf16At("", 0), 0);
  EXPECT_EQ(base::utf16At("\xFF", 0), 0xFFFD);
}

TEST(TextUtf16, ConversionsRoundTripAndReplaceBadInput) {
  const std::vector<std::string> texts = {"", "abc", "中文", "😀👍🏽", "🇨🇳", "Ǎbc\n\t", "\u3000"};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The round trip is exact for well-formed text only; malformed input comes back with U+FFFD in
    // place of the bad bytes, as the lines below show.
    EXPECT_EQ(base::toUtf8(base::toUtf16(text)), text);
  }
  EXPECT_EQ(base::toUtf16("中😀"), u"中😀");
  EXPECT_EQ(base::toUtf8(u"中😀"), "中😀");
  // The literal is split after \xFF because a hex escape swallows the hex digits that follow it,
  // and b is one.
  EXPECT_EQ(base::toUtf16("a\xFF" "b"), u"a\uFFFDb");
  // Three of the four bytes of an emoji: the cut sequence gives a single U+FFFD, not one for each
  // byte.
  EXPECT_EQ(base::toUtf16("\xF0\x9F\x98"), u"\uFFFD");
  // Unpaired surrogates have no UTF-8 form.
  EXPECT_EQ(base::toUtf8(std::u16string(1, char16_t(0xD83D))), "\uFFFD");
  EXPECT_EQ(base::toUtf8(std::u16string{u'a', char16_t(0xDE00), u'b'}), "a\uFFFDb");
  for (const std::string& bad : kInvalidUtf8) {
    SCOPED_TRACE(testing::PrintToString(bad));
    // How many replacements each bad string gets is left open here; the result only has to be
    // well-formed.
    EXPECT_TRUE(base::isValidUtf8(base::toUtf8(base::toUtf16(bad))));
  }
}

// Location and length count UTF-16 units while the result is UTF-8, which cannot hold half a pair,
// so a pair cut at either end is dropped whole. In the row with x between two emoji, the emoji
// take units 0-1 and 3-4; location 1 and length 3 cover units 1 to 3, which is half a pair, x and
// half a pair, and only x is left.
TEST(TextUtf16, SubstringsByUtf16Units) {
  struct Case {
    const char* name;
    std::string text;
    size_t location;
    size_t length;
    std::string expected;
  };
  // With location 2, the sum of location and length would wrap around to 1, so the clamp at the
  // end of the text must not rest on that sum.
  constexpr size_t kAll = std::numeric_limits<size_t>::max();
  // Surrogate pairs are kept whole, grapheme clusters are not: three units of the flag hold its
  // first indicator and half of the second, so the first indicator comes out alone.
  const std::vector<Case> cases = {
      {"ASCII", "abcdef", 1, 3, "bcd"},
      {"Chinese", "中文abc", 1, 3, "文ab"},
      {"whole emoji", "a😀b", 1, 2, "😀"},
      {"end cuts a pair: the pair stays out", "a😀b", 0, 2, "a"},
      {"start cuts a pair: the pair stays out", "a😀b", 2, 2, "b"},
      {"both ends cut pairs", "😀x😀", 1, 3, "x"},
      {"only half a pair", "😀", 0, 1, ""},
      {"length past the end is clamped", "中文abc", 2, 100, "abc"},
      {"huge length does not overflow", "中文abc", 2, kAll, "abc"},
      {"location at the end", "abc", 3, 2, ""},
      {"location past the end", "abc", 10, 2, ""},
      {"empty length", "abc", 1, 0, ""},
      {"empty text", "", 0, 5, ""},
      {"flag cut in the middle of its second indicator", "🇨🇳", 0, 3, "🇨"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::utf16Substring(c.text, c.location, c.length), c.expected);
  }
}

TEST(TextUtf16, SubstringsFromAndTo) {
  // The server's millisecond times lose their last three digits this way.
  EXPECT_EQ(base::utf16SubstringTo("1781400000999", 10), "1781400000");
  EXPECT_EQ(base::utf16SubstringFrom("1781400000999", 10), "999");
  // The emoji takes units 2 and 3, so index 3 falls inside it. Neither side gets it: this call
  // gives the two characters before it, SubstringFrom with the same index the two after it, and
  // joining both results does not restore the text.
  EXPECT_EQ(base::utf16SubstringTo("张三😀李四", 3), "张三");
  EXPECT_EQ(base::utf16SubstringTo("张三😀李四", 4), "张三😀");
  EXPECT_EQ(base::utf16SubstringFrom("张三😀李四", 3), "李四");
  EXPECT_EQ(base::utf16SubstringFrom("张三😀李四", 2), "😀李四");
  // Past the end, the one gives the whole text and the other nothing, so callers need no length
  // check first.
  EXPECT_EQ(base::utf16SubstringTo("abc", 100), "abc");
  EXPECT_EQ(base::utf16SubstringFrom("abc", 100), "");
  EXPECT_EQ(base::utf16SubstringTo("abc", 0), "");
}

// The sequences come back as UTF-16 so that their units can be looked at one by one. Regional
// indicators pair up from the left, so four in a row make two flags; a joiner binds the emoji on
// both its sides, and CR LF stays one sequence.
TEST(TextSequences, ComposedCharacterSequencesAreGraphemeClusters) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::u16string> expected;
  };
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"letters and Chinese", "a中", {u"a", u"中"}},
      {"emoji pair", "😀👍", {u"😀", u"👍"}},
      {"keycap without selector", "1\u20E3", {u"1\u20E3"}},
      {"keycap with selector", "1\uFE0F\u20E3", {u"1\uFE0F\u20E3"}},
      {"skin tone", "👍🏽", {u"👍🏽"}},
      {"two flags", "🇨🇳🇺🇸", {u"🇨🇳", u"🇺🇸"}},
      {"family", "👨‍👩‍👧x", {u"👨‍👩‍👧", u"x"}},
      {"decomposed accent", "e\u0301z", {u"e\u0301", u"z"}},
      {"CR LF", "a\r\nb", {u"a", u"\r\n", u"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::composedCharacterSequences(c.text), c.expected);
  }
  // What the emoji check of the chat input looks at: the units of each sequence.
  const auto keycap = base::composedCharacterSequences("1\uFE0F\u20E3");
  // ASSERT and not EXPECT: if the split came out empty, the indexing below would be undefined
  // behaviour.
  ASSERT_EQ(keycap.size(), 1u);
  EXPECT_EQ(keycap[0][0], u'1');
  EXPECT_EQ(keycap[0][1], 0xFE0F);
  const auto bare = base::composedCharacterSequences("1\u20E3");
  ASSERT_EQ(bare.size(), 1u);
  // Without the selector the enclosing keycap U+20E3 moves up to index 1, where the other form has
  // U+FE0F. Code that recognises keycaps by their units has to allow for both.
  ASSERT_EQ(bare[0].size(), 2u);
  EXPECT_EQ(bare[0][1], 0x20E3);
}

// The result is not always a slice of the input bytes: malformed sequences that stay inside the
// text are replaced by U+FFFD on the way.
TEST(TextTrim, RemovesUnicodeWhiteSpaceAndLineBreaksAtBothEnds) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  // Once the ASCII blanks of the row with the no-break space before the last blanks are gone, the
  // text ends in the bytes C2 A0; stopping there would leave that space behind. In the cut
  // sequence, E5 announces three bytes and only two are there, which gives one U+FFFD.
  const std::vector<Case> cases = {
      {"empty", "", ""},
      {"nothing to trim", "abc", "abc"},
      {"spaces", "  abc  ", "abc"},
      {"inner space stays", " a b ", "a b"},
      {"only blanks", " \t\r\n\u3000 ", ""},
      {"ideographic space", "\u3000张三\u3000", "张三"},
      {"line breaks and tabs", "\n\t 1781400000 \r\n", "1781400000"},
      {"no-break space", "\u00A0x\u00A0", "x"},
      {"next line, line and paragraph separators", "\u0085\u2028x\u2029", "x"},
      {"thin and em spaces", "\u2009\u2003x\u202F\u205F", "x"},
      {"vertical tab and form feed", "\v\fx\f", "x"},
      {"zero width space is no white space", "\u200Bx\u200B", "\u200Bx\u200B"},
      {"emoji kept", " 😀 ", "😀"},
      {"a bad byte inside becomes U+FFFD", " a\xFF" "b ", "a\uFFFDb"},
      // The end is looked for from the back over ASCII bytes only; these end otherwise.
      {"one letter", " x ", "x"},
      {"blanks after Chinese", "张三 \t\r\n", "张三"},
      {"no-break space before the last blanks", "x\u00A0 \n", "x"},
      {"ideographic space before the last blanks", "x\u3000 ", "x"},
      {"a bad byte at the end", " ab\xE4 ", "ab\uFFFD"},
      {"a cut sequence before the last blank", "ab\xE5\xBC ", "ab\uFFFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::trimWhitespace(c.text), c.expected);
  }
}

// Each Han character becomes a syllable, set off by a space from its neighbours, also from Latin
// letters that follow it. Latin text keeps its case and gets no spaces.
TEST(TextTransliterate, HanToPinyinWithoutTones) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Marks are dropped from the decomposed form, which is why が turns into か: it decomposes to か
  // and the combining mark U+3099. In the same way the umlaut and the tone of lǜ both go, leaving
  // lu.
  const std::vector<Case> cases = {
      {"张三", "zhang san"},
      {"李四", "li si"},
      {"王小明", "wang xiao ming"},
      {"中文", "zhong wen"},
      {"绿", "lu"},
      {"欧阳娜娜", "ou yang na na"},
      {"Hello World", "Hello World"},
      {"abc123", "abc123"},
      {"王Wang", "wang Wang"},
      {"Ǎbc", "Abc"},
      {"Привет", "Привет"},  // Other scripts stay...
      {"ひらがな", "ひらかな"},  // ...but lose their nonspacing marks too.
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::transliterateToLatin(c.text), c.expected);
  }
}

TEST(TextTransliterate, IsSafeFromManyThreads) {
  std::vector<std::thread> threads;
  // Each thread counts in an element of its own and the vector is not resized while they run, so
  // no lock is needed; the counts are read after the joins.
  std::vector<int> wrong(4, 0);
  for (size_t t = 0; t < wrong.size(); ++t) {
    // t is captured by value, since the loop changes it while the thread may still be starting.
    threads.emplace_back([&wrong, t] {
      for (int i = 0; i < 50; ++i) {
        if (base::transliterateToLatin("张三李四") != "zhang san li si") ++wrong[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int count : wrong) EXPECT_EQ(count, 0);
}

// Full folding drops accents on top of case. Both may change the length, as ß becomes ss. The last
// Σ folds to σ and not to the final form ς, so a letter matches wherever it stands in a word.
// Fullwidth letters become small but stay fullwidth.
TEST(TextFolding, CaseAndAccentFolding) {
  struct Case {
    std::string text;
    std::string caseFolded;
    std::string fullyFolded;
  };
  const std::vector<Case> cases = {
      {"ABC", "abc", "abc"},
      {"Ǎbc", "ǎbc", "abc"},
      {"Crème Brûlée", "crème brûlée", "creme brulee"},
      {"Straße", "strasse", "strasse"},
      {"ΣΊΣΥΦΟΣ", "σίσυφοσ", "σισυφοσ"},
      {"张三", "张三", "张三"},
      {"Ａｂｃ", "ａｂｃ", "ａｂｃ"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::foldCase(c.text), c.caseFolded);
    EXPECT_EQ(base::foldCaseAndAccents(c.text), c.fullyFolded);
  }
}

// Folding skips ICU for ASCII text; whichever way a text takes, it must fold as ICU folds it.
TEST(TextFolding, AsciiTextFoldsAsIcuFoldsIt) {
  std::string everyAscii;
  // Starting at 0 puts a NUL byte at the front, which code that treats the text as a C string
  // would stop at.
  for (int c = 0; c < 0x80; ++c) everyAscii += static_cast<char>(c);
  const std::vector<std::string> texts = {
      // ASCII
      "", "normalchat", "NormalChat", "ID-42_abc.XYZ@[\\]^`{|}~", everyAscii,
      // ASCII with one other character: the Kelvin sign and the long s fold to ASCII letters,
      // a dotted capital I to two characters, a ligature to three letters
      "Ab12Ǎ", "\u212A", "OK\u212A", "\u017Fs", "\u0130stanbul", "\uFB03x", "Straße",
      // no ASCII at all
      "ΣΊΣΥΦΟΣ", "张三", "Ａｂｃ",
  };
  // The reference: ICU's default case folding, called without going through the helper under test.
  // toUTF8String appends, so the target starts out empty.
  const auto icuFold = [](const std::string& text) {
    std::string folded;
    icu::UnicodeString::fromUTF8(text).foldCase(U_FOLD_CASE_DEFAULT).toUTF8String(folded);
    return folded;
  };
  // Han has no case, no accents and composes with nothing: appended, it sends the text through
  // ICU and comes out as it went in.
  const std::string han = "张";
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base::foldCase(text), icuFold(text));
    // For NormalChat the left side folds pure ASCII and then adds 张, while the right side folds
    // the mixed text; both must give normalchat张.
    EXPECT_EQ(base::foldCase(text) + han, base::foldCase(text + han));
    EXPECT_EQ(base::foldCaseAndAccents(text) + han, base::foldCaseAndAccents(text + han));
    // The first two differ from entries of the list in case only, so the loop meets equal as well
    // as unequal pairs.
    const std::vector<std::string> others = {"NORMALCHAT", "id-42_ABC.xyz@[\\]^`{|}~", text};
    for (const std::string& other : others) {
      // This only demands the same verdict with and without the Han character; which verdict is
      // right is settled by the fixed cases after the loop.
      EXPECT_EQ(base::equalsIgnoringCase(text, other),
                base::equalsIgnoringCase(text + han, other + han));
      EXPECT_EQ(base::equalsIgnoringCaseAndAccents(text, other),
                base::equalsIgnoringCaseAndAccents(text + han, other + han));
    }
  }
  EXPECT_TRUE(base::equalsIgnoringCase("NormalChat", "NORMALCHAT"));
  EXPECT_FALSE(base::equalsIgnoringCase("NormalChat", "NormalChats"));
  // The Kelvin sign takes three bytes and k takes one, so texts of different byte length can still
  // be equal.
  EXPECT_TRUE(base::equalsIgnoringCase("ok", "O\u212A"));
}

// Ignoring case alone still keeps accents apart, so Ǎ equals ǎ but not a; the variants that name
// accents ignore both.
TEST(TextFolding, Comparisons) {
  EXPECT_TRUE(base::equalsIgnoringCase("Ǎbc", "ǎBC"));
  EXPECT_FALSE(base::equalsIgnoringCase("Ǎbc", "abc"));
  EXPECT_TRUE(base::equalsIgnoringCase("STRASSE", "straße"));
  // Precomposed and decomposed forms are the same text.
  EXPECT_TRUE(base::equalsIgnoringCase("\u00C9", "e\u0301"));
  EXPECT_TRUE(base::equalsIgnoringCase("", ""));
  EXPECT_FALSE(base::equalsIgnoringCase("a", ""));

  EXPECT_TRUE(base::equalsIgnoringCaseAndAccents("Ǎbc", "abc"));
  EXPECT_TRUE(base::equalsIgnoringCaseAndAccents("Crème", "CREME"));
  EXPECT_FALSE(base::equalsIgnoringCaseAndAccents("Crème", "Cream"));

  EXPECT_TRUE(base::containsIgnoringCaseAndAccents("Crème Brûlée", "BRULEE"));
  EXPECT_TRUE(base::containsIgnoringCaseAndAccents("张三Ǎbc", "abc"));
  // The needle is folded like the text it is looked for in: 三ǎ becomes 三a, which is found in
  // 张三abc.
  EXPECT_TRUE(base::containsIgnoringCaseAndAccents("张三Ǎbc", "三ǎ"));
  EXPECT_FALSE(base::containsIgnoringCaseAndAccents("abc", "abcd"));
  EXPECT_FALSE(base::containsIgnoringCaseAndAccents("abc", "x"));
  // As the platform's search: an empty needle is found nowhere.
  EXPECT_FALSE(base::containsIgnoringCaseAndAccents("abc", ""));
}

// Unlike folding, which gives σ for each Σ, lowering depends on the place in the word. Results can
// be longer than the input, as with ß to SS, and characters without case pass through.
TEST(TextCase, FullCaseMapping) {
  EXPECT_EQ(base::toUpper("straße"), "STRASSE");
  EXPECT_EQ(base::toUpper("ǎbc 张三"), "ǍBC 张三");
  EXPECT_EQ(base::toLower("ǍBC"), "ǎbc");
  EXPECT_EQ(base::toLower("ΟΔΟΣ"), "οδος");  // Final sigma.
  EXPECT_EQ(base::toLower("İ"), "i\u0307");  // Root locale, not Turkish.
  EXPECT_EQ(base::toUpper("abc123"), "ABC123");
  EXPECT_EQ(base::toLower(""), "");
}

class TextCollation : public ::testing::Test {
 protected:
  // The locale set by a test would outlast it, so zh_CN is put back here, which GoogleTest does
  // even after a failed assertion; otherwise later tests would sort by Swedish or English rules.
  void TearDown() override { base::setDeviceLocale("zh_CN"); }
};

TEST_F(TextCollation, ChineseSortsByPinyinInTheDeviceLocale) {
  base::setDeviceLocale("zh_CN");
  EXPECT_LT(base::localizedCompare("阿", "博"), 0);      // a < bo
  EXPECT_LT(base::localizedCompare("博", "张"), 0);      // bo < zhang
  EXPECT_GT(base::localizedCompare("张三", "李四"), 0);  // zhang > li
  EXPECT_EQ(base::localizedCompare("张三", "张三"), 0);
  EXPECT_LT(base::localizedCompare("a", "b"), 0);
  // Case only decides between texts that are otherwise equal: a comes before A, yet abc comes
  // before ABD because c and d already differ.
  EXPECT_LT(base::localizedCompare("a", "A"), 0);
  EXPECT_LT(base::localizedCompare("abc", "ABD"), 0);
  // The result is exactly -1, 0 or 1 and not just some number with the right sign, so callers may
  // compare it with these values.
  for (int order : {base::localizedCompare("b", "a"), base::localizedCompare("a", "b"),
                    base::localizedCompare("", "")}) {
    EXPECT_TRUE(order == -1 || order == 0 || order == 1);
  }
}

// The same pair sorts both ways within one test, which shows that a change of locale takes effect
// on the next comparison.
TEST_F(TextCollation, FollowsTheDeviceLocale) {
  // Swedish puts "ö" after "z"; English next to "o".
  base::setDeviceLocale("sv_SE");
  EXPECT_GT(base::localizedCompare("ö", "z"), 0);
  base::setDeviceLocale("en_US");
  EXPECT_LT(base::localizedCompare("ö", "z"), 0);
}

// Digits, # and * carry Unicode's Emoji property, so the property alone cannot decide. A character
// with text presentation, such as U+263A or U+00A9, counts once U+FE0F follows it, while the
// selector after an ordinary letter changes nothing.
TEST(TextEmoji, ContainsEmojiCharacter) {
  struct Case {
    const char* name;
    std::string text;
    bool emoji;
  };
  const std::vector<Case> cases = {
      {"empty", "", false},
      {"letters", "hello", false},
      {"Chinese", "中文，标点。", false},
      {"digits", "123#*", false},
      {"face", "😀", true},
      {"face inside text", "你好😀吗", true},
      {"flag", "🇨🇳", true},
      {"keycap", "1\uFE0F\u20E3", true},
      {"smiley with text presentation", "\u263A", false},
      {"smiley with emoji selector", "\u263A\uFE0F", true},
      {"copyright sign", "\u00A9", false},
      {"copyright with emoji selector", "\u00A9\uFE0F", true},
      {"selector after a letter", "a\uFE0F", false},
      {"bad bytes", "\xFF\xFE", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(base::containsEmojiCharacter(c.text), c.emoji);
  }
}

TEST(TextValidity, IsValidUtf8) {
  // These sit at the borders of what is valid: F4 8F BF BF is U+10FFFF, the last code point, and
  // U+FFFD is a character like others when it is properly encoded. The length 3 keeps the embedded
  // NUL and the b behind it in the string.
  for (const std::string& good : {std::string(), std::string("abc"), std::string("中文"),
                                  std::string("😀"), std::string("\uFFFD"),
                                  std::string("\xF4\x8F\xBF\xBF"), std::string("a\0b", 3)}) {
    SCOPED_TRACE(testing::PrintToString(good));
    EXPECT_TRUE(base::isValidUtf8(good));
  }
  for (const std::string& bad : kInvalidUtf8) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_FALSE(base::isValidUtf8(bad));
  }
}

// Bad bytes are replaced, not rejected, so text results must be well-formed. The calls without an
// expectation only have to return.
TEST(TextInvalidInput, EveryFunctionAcceptsBadBytes) {
  for (const std::string& bad : kInvalidUtf8) {
    SCOPED_TRACE(testing::PrintToString(bad));
    EXPECT_GT(base::utf16Length(bad), 0u);
    base::utf16At(bad, 0);
    EXPECT_TRUE(base::isValidUtf8(base::utf16Substring(bad, 0, 10)));
    EXPECT_FALSE(base::composedCharacterSequences(bad).empty());
    EXPECT_TRUE(base::isValidUtf8(base::trimWhitespace(bad)));
    EXPECT_TRUE(base::isValidUtf8(base::transliterateToLatin(bad)));
    EXPECT_TRUE(base::isValidUtf8(base::foldCase(bad)));
    EXPECT_TRUE(base::isValidUtf8(base::foldCaseAndAccents(bad)));
    EXPECT_TRUE(base::isValidUtf8(base::toUpper(bad)));
    EXPECT_TRUE(base::isValidUtf8(base::toLower(bad)));
    EXPECT_TRUE(base::equalsIgnoringCase(bad, bad));
    base::containsIgnoringCaseAndAccents(bad, "a");
    EXPECT_EQ(base::localizedCompare(bad, bad), 0);
  }
}

TEST(TextNumbers, FormatFixed6IsPrintfPercentF) {
  struct Case {
    double value;
    const char* expected;
  };
  // 0.0000006 is 0.6 of the last decimal and rounds up, 0.0000004 rounds away. Around
  // 9007199254740992, which is 2^53, doubles stop holding every whole number: the next one above
  // it is 9007199254740994. Negative zero keeps its sign.
  const std::vector<Case> cases = {
      {0, "0.000000"},
      {-0.0, "-0.000000"},
      {1.5, "1.500000"},
      {-1.5, "-1.500000"},
      {0.1, "0.100000"},
      {1781400000, "1781400000.000000"},
      {1781400000.123, "1781400000.123000"},
      {1781400000999.0, "1781400000999.000000"},
      {-1781400000999.0, "-1781400000999.000000"},
      {9007199254740991.0, "9007199254740991.000000"},
      {9007199254740992.0, "9007199254740992.000000"},
      {-9007199254740994.0, "-9007199254740994.000000"},
      {0.0000004, "0.000000"},
      {0.0000006, "0.000001"},
      {2.5e-7, "0.000000"},
      {1e20, "100000000000000000000.000000"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {-std::numeric_limits<double>::infinity(), "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(base::formatFixed6(c.value), c.expected);
  }
  // Against the C library itself, up to the largest double.
  for (double value : {0.1234565, 0.0000005, 0.0000015, 2.0 / 3.0, -123456.7890125, 1e300,
                       std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                       std::numeric_limits<double>::denorm_min()}) {
    // The largest double has 309 digits before the point; with sign, point, six decimals and the
    // final NUL that makes 318 bytes.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%f", value);
    // Values such as 0.0000005 look like ties at the sixth decimal, but a double holds only a
    // close neighbour of them, and the rounding has to go by that stored value.
    EXPECT_EQ(base::formatFixed6(value), buffer);
  }
}

}  // namespace

}  // namespace text_test
