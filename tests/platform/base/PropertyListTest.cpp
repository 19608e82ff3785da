/*
 * Checks the conversion between JSON values and property lists in both directions: XML text
 * through writeXml and readXml, the binary form through readBinary, and files through writeFile
 * and readFile. Round-trip tests send a Json value through the writer and the reader and compare
 * the two ends; reader tests feed in hand-written text and expect either a value or an empty
 * optional. The small helpers build expected text, binary values and deeply nested input. The file
 * tests work in test::temporaryHome() and use fixed names there.
 */
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include "base/Folders.h"
#include "base/PropertyList.h"
#include "support/TestEnvironment.h"

namespace property_list_test {

namespace {

using base::Json;
namespace plist = base::plist;

// The opening that writeXml is expected to produce byte for byte; it has no DOCTYPE line.
constexpr const char* kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<plist version=\"1.0\">\n";

// The body has to bring its own final newline, because the closing tag is put directly after it.
std::string document(const std::string& body) { return std::string(kHeader) + body + "</plist>\n"; }

// Json::binary makes a binary value, which is written as <data>; a plain vector of numbers would
// become an <array> of integers.
Json bytes(std::vector<uint8_t> data) { return Json::binary(std::move(data)); }

// Holds each value from 0x00 to 0xFF once, so the Base64 step meets NUL and high bytes. 256 is one
// more than a multiple of three, so the padding is exercised as well.
Json allBytes() {
  std::vector<uint8_t> data;
  for (int i = 0; i < 256; ++i) data.push_back(static_cast<uint8_t>(i));
  return Json::binary(data);
}

// Keeps the permission, set-id and sticky bits and drops the file type, so a regular private file
// gives 0600. A failed stat gives -1, which no masked mode can equal.
int fileMode(const std::filesystem::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return -1;
  return static_cast<int>(info.st_mode & 07777);
}

TEST(PropertyList, RoundTripsEveryKindOfValue) {
  struct Case {
    const char* name;
    Json value;
  };
  // In these initializers a list whose elements are all pairs starting with a string becomes an
  // object, and other lists become arrays; the empty ones are spelled out because {} alone would
  // be null. The texts are picked for what XML would change: a raw '\r' is read as '\n' unless it
  // is escaped, and "&amp;" inside a value must not turn into '&'.
  const Case cases[] = {
      {"empty dict", Json::object()},
      {"empty array", Json::array()},
      {"flat dict", {{"name", "张三"}, {"level", 42}, {"vip", true}, {"score", 9.5}}},
      {"nested",
       {{"profile", {{"games", {"王者荣耀", "和平精英"}}, {"friends", Json::array()}}},
        {"flags", {true, false, {{"deep", {{"deeper", {1, 2, 3}}}}}}}}},
      {"unicode", {{"emoji 🎮", "玩家 🎮 ñ é 𝄞"}, {"中文键", "值"}}},
      {"escapes", {{"<key & \"quoted\" 'x'>", "a < b && c > d ]]> \"q\" 'a' &amp;"}}},
      {"white space kept", {{"s", "  leading and trailing  "}, {"t", "tab\there\nline"}}},
      {"carriage returns", {{"cr", "a\r\nb\rc"}, {"\r", "\r\n"}}},
      {"empty texts", {{"", ""}, {"empty", ""}}},
      {"binary", {{"all", allBytes()}, {"none", bytes({})}, {"one", bytes({0xFF})}}},
      {"int64 extremes",
       {{"max", std::numeric_limits<int64_t>::max()},
        {"min", std::numeric_limits<int64_t>::min()},
        {"zero", 0},
        {"minus one", -1}}},
      {"uint64 max", {{"u", std::numeric_limits<uint64_t>::max()}}},
      {"reals",
       {0.1, -2.5e-300, 1e300, 3.0, -0.0, 123456789.125, 1e-5, 0.0001, 1e16, 1e17,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::min()}},
      {"array of everything", {1, "two", 3.5, false, Json::object(), Json::array(), bytes({1, 2})}},
      {"root string", "only a string"},
      {"root integer", 7},
      {"root boolean", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string xml = plist::writeXml(c.value);
    auto back = plist::readXml(xml);
    // Stops here on failure, because the lines below dereference the optional.
    ASSERT_TRUE(back.has_value()) << xml;
    // Json equality compares numbers by value, so 3 equals 3.0 and 0.0 equals -0.0. The dump
    // comparison that follows tells them apart, as "3" against "3.0".
    EXPECT_EQ(*back, c.value) << xml;
    // Types survive exactly: a real stays a real even when it has no fraction.
    EXPECT_EQ(back->dump(), c.value.dump());
  }
}

// These need a test of their own: NaN is not equal to itself, so the arrays cannot be compared
// whole, and dump() writes every non-finite number as null.
TEST(PropertyList, RoundTripsNonFiniteReals) {
  Json value = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                std::numeric_limits<double>::quiet_NaN()};
  auto back = plist::readXml(plist::writeXml(value));
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 3u);
  EXPECT_TRUE((*back)[0].is_number_float());
  EXPECT_EQ((*back)[0].get<double>(), std::numeric_limits<double>::infinity());
  EXPECT_EQ((*back)[1].get<double>(), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan((*back)[2].get<double>()));
}

TEST(PropertyList, IntegersKeepTheirSignedness) {
  auto back = plist::readXml(plist::writeXml({{"i", int64_t{5}}, {"u", uint64_t{5}}}));
  ASSERT_TRUE(back.has_value());
  // Unsigned JSON numbers are written as <integer>; in range of int64 they read back signed.
  EXPECT_TRUE((*back)["i"].is_number_integer() && !(*back)["i"].is_number_unsigned());
  EXPECT_TRUE((*back)["u"].is_number_integer() && !(*back)["u"].is_number_unsigned());
  EXPECT_EQ((*back)["u"].get<int64_t>(), 5);
  // This is 2^64 - 1, above the int64 maximum of 2^63 - 1, so it can only be held unsigned. One
  // more, 18446744073709551616, is among the refused documents further down.
  auto big = plist::readXml("<integer>18446744073709551615</integer>");
  ASSERT_TRUE(big.has_value());
  EXPECT_TRUE(big->is_number_unsigned());
  EXPECT_EQ(big->get<uint64_t>(), std::numeric_limits<uint64_t>::max());
}

TEST(PropertyList, WritesTheStandardTabIndentedLayout) {
  Json value = {{"a", "x<y&z>"},
                {"b", {1, 2.5}},
                {"c", Json::object()},
                {"d", bytes({'h', 'i'})},
                {"e", true}};
  // The whole text is compared, so tabs and line ends count too. The root stands in the same
  // column as <plist> and each level below it adds one tab. The keys are given in alphabetical
  // order, so the result is the same for sorted and for insertion order. The bytes 'h' and 'i'
  // fill two of the three bytes of a Base64 group, which gives "aGk=" with one pad.
  EXPECT_EQ(plist::writeXml(value), document("<dict>\n"
                                             "\t<key>a</key>\n"
                                             "\t<string>x&lt;y&amp;z&gt;</string>\n"
                                             "\t<key>b</key>\n"
                                             "\t<array>\n"
                                             "\t\t<integer>1</integer>\n"
                                             "\t\t<real>2.5</real>\n"
                                             "\t</array>\n"
                                             "\t<key>c</key>\n"
                                             "\t<dict/>\n"
                                             "\t<key>d</key>\n"
                                             "\t<data>aGk=</data>\n"
                                             "\t<key>e</key>\n"
                                             "\t<true/>\n"
                                             "</dict>\n"));
}

TEST(PropertyList, WritesNullAsAnEmptyString) {
  // JSON null has no property-list form: it is written as <string></string> everywhere, so the
  // dictionary entry and the array position are kept and read back as "".
  Json value = {{"gone", nullptr}, {"list", {nullptr, 1}}};
  std::string xml = plist::writeXml(value);
  // Checked in the text itself, so that the key and its empty string are seen to stand together,
  // one tab deep in the root dict.
  EXPECT_NE(xml.find("<key>gone</key>\n\t<string></string>"), std::string::npos) << xml;
  auto back = plist::readXml(xml);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, Json({{"gone", ""}, {"list", {"", 1}}}));
  // A null at the root follows the same rule. Leaving it out would give an empty <plist>, which
  // the reader refuses.
  EXPECT_EQ(plist::readXml(plist::writeXml(nullptr)), Json(""));
}

TEST(PropertyList, WritesWhatXmlCannotCarryAsReplacementCharacters) {
  // Bytes that are not UTF-8, and characters XML has no form for: the other control characters
  // (NUL included) and U+FFFE / U+FFFF. The list stays readable by any XML reader.
  Json value = {{std::string("k\xFF"), std::string("a\xC3"
                                                   "b")},
                {"ctl", std::string("x\x01y\x1Fz\0w\x7F", 8)},
                {"nonchar", "\xEF\xBF\xBE|\xEF\xBF\xBF"}};
  const std::string xml = plist::writeXml(value);
  auto back = plist::readXml(xml);
  ASSERT_TRUE(back.has_value()) << xml;
  // U+FFFD in UTF-8. One stands for each byte or character that cannot be written: the lone lead
  // byte 0xC3 is replaced, and the 'b' after it is kept.
  const std::string r = "\xEF\xBF\xBD";
  // 0x7F comes back unchanged because XML 1.0 allows it, unlike 0x00, 0x01 and 0x1F.
  EXPECT_EQ(*back, Json({{"k" + r, "a" + r + "b"},
                         {"ctl", "x" + r + "y" + r + "z" + r + "w\x7F"},
                         {"nonchar", r + "|" + r}}));
}

TEST(PropertyList, ReadsDocumentsAsOtherWritersWriteThem) {
  // The text starts with a byte order mark and mixes line ends and quote styles. The comment
  // inside the DOCTYPE's brackets contains "] >", so a reader that only looked for the closing
  // characters would end the subset too early.
  const char* xml =
      "\xEF\xBB\xBF<?xml version='1.0' encoding='UTF-8' standalone=\"yes\"?>\r\n"
      "<!-- written by hand -->\r\n"
      "<!DOCTYPE plist PUBLIC \"-//Zorvi//DTD PLIST 1.0//EN\" "
      "\"plist-1.0.dtd\" [ <!-- subset ] > --> ]>\r\n"
      "<plist version=\"1.0\">\r\n"
      "<dict>\r\n"
      "  <key>date</key> <date>2026-06-15T02:00:00Z</date>\r\n"
      "  <key>data</key>\r\n"
      "  <data>\r\n"
      "    aGVs\r\n"
      "    bG8=\r\n"
      "  </data>\r\n"
      "  "
      "<key>entities</key><string>&lt;&gt;&amp;&quot;&apos;&#65;&#x4E2D;&#x6587;&#x1F3AE;</"
      "string>\n"
      "  <key>cdata</key><string>a<![CDATA[<b>&amp;</b>]]>c</string>\n"
      "  <key>commented</key><string>x<!-- hidden -->y<?pi ignored?>z</string>\n"
      "  <key>lines</key><string>one\r\ntwo\rthree</string>\n"
      "  <key>empty</key><string/>\n"
      "  <key/><integer> -12 </integer>\n"
      "  <key>plus</key><integer>+7</integer>\n"
      "  <key>real</key><real>\n1.5e3\n</real>\n"
      "  <key>t</key><true></true>\n"
      "  <key>f</key><false  />\n"
      "  <key>dup</key><integer>1</integer>\n"
      "  <key>dup</key><integer>2</integer>\n"
      "  <key>list</key><array><array/><dict></dict></array>\n"
      "</dict >\n"
      "</plist>\n"
      "<!-- trailing comment -->\n";
  auto value = plist::readXml(xml);
  ASSERT_TRUE(value.has_value());
  // The two <data> lines join across the break, aGVs and bG8= giving "hello". &#65; is 'A' and
  // &#x4E2D; is 中. Inside CDATA "&amp;" stays as it is, while comments and processing instructions
  // drop out and the text around them joins. CRLF and a lone CR each become one '\n'. A date stays
  // a string, <key/> is the empty key, and the later of two equal keys wins.
  Json expected = {{"date", "2026-06-15T02:00:00Z"},
                   {"data", bytes({'h', 'e', 'l', 'l', 'o'})},
                   {"entities", "<>&\"'A中文🎮"},
                   {"cdata", "a<b>&amp;</b>c"},
                   {"commented", "xyz"},
                   {"lines", "one\ntwo\nthree"},
                   {"empty", ""},
                   {"", -12},
                   {"plus", 7},
                   {"real", 1500.0},
                   {"t", true},
                   {"f", false},
                   {"dup", 2},
                   {"list", {Json::array(), Json::object()}}};
  EXPECT_EQ(*value, expected);
}

TEST(PropertyList, ReadsABareValueWithoutThePlistElement) {
  EXPECT_EQ(plist::readXml("<dict><key>a</key><integer>1</integer></dict>"), Json({{"a", 1}}));
  // White space around the root is skipped, unlike white space inside <string>, which belongs to
  // the value.
  EXPECT_EQ(plist::readXml("  <string>x</string>  "), Json("x"));
}

TEST(PropertyList, RejectsMalformedDocuments) {
  // Several entries sit just past a limit: 18446744073709551616 is 2^64, -9223372036854775809 is
  // one below the int64 minimum, 1e999 overflows a double, and &#x110000; is one past the last
  // code point. Others differ from a valid form by one detail: "aGk" lacks its pad, &#X41; has a
  // capital X, and "&lt" has no semicolon. \xC0\x80 is an overlong NUL and \xED\xA0\x80 a
  // surrogate, so neither is UTF-8.
  const char* cases[] = {
      "",
      "   ",
      "not xml",
      "<plist version=\"1.0\"></plist>",
      "<plist version=\"1.0\"/>",
      "<plist>",
      "<plist><dict></plist>",
      "<plist><dict></array></plist>",
      "<plist><string>a</string><string>b</string></plist>",
      "<plist><string>a</string></plist><string>b</string>",
      "<plist><string>a</string></plist> trailing",
      "<plist><string>a</string></plist",
      "<plist><string>a</strin></plist>",
      "<plist><string>a</plist>",
      "<plist><string>a<b/></string></plist>",
      "<plist><unknown/></plist>",
      "<plist><dict>text<key>a</key><string/></dict></plist>",
      "<plist><dict><key>a</key></dict></plist>",
      "<plist><dict><key>a</key><key>b</key><string/></dict></plist>",
      "<plist><dict><string>no key</string></dict></plist>",
      "<plist><dict><key>a<b/></key><string/></dict></plist>",
      "<plist><array>loose text</array></plist>",
      "<plist><array><string>a</string></plist>",
      "<plist><integer></integer></plist>",
      "<plist><integer/></plist>",
      "<plist><integer>12a</integer></plist>",
      "<plist><integer>1 2</integer></plist>",
      "<plist><integer>0x10</integer></plist>",
      "<plist><integer>--1</integer></plist>",
      "<plist><integer>18446744073709551616</integer></plist>",
      "<plist><integer>-9223372036854775809</integer></plist>",
      "<plist><real></real></plist>",
      "<plist><real>1.2.3</real></plist>",
      "<plist><real>abc</real></plist>",
      "<plist><real>+-1</real></plist>",
      "<plist><real>1e999</real></plist>",
      "<plist><true>x</true></plist>",
      "<plist><false><string/></false></plist>",
      "<plist><data>@@@@</data></plist>",
      "<plist><data>aGk</data></plist>",
      "<plist><data>a=Gk</data></plist>",
      "<plist><string>&foo;</string></plist>",
      "<plist><string>&lt</string></plist>",
      "<plist><string>& amp;</string></plist>",
      "<plist><string>&#;</string></plist>",
      "<plist><string>&#x;</string></plist>",
      "<plist><string>&#X41;</string></plist>",
      "<plist><string>&#12a;</string></plist>",
      "<plist><string>&#xD800;</string></plist>",
      "<plist><string>&#x110000;</string></plist>",
      "<plist><string>&#99999999999999999999;</string></plist>",
      "<plist><string>\xFF</string></plist>",
      "<plist><string>\xC0\x80</string></plist>",
      "<plist><string>\xED\xA0\x80</string></plist>",
      "<plist><string>a<!-- unterminated</string></plist>",
      "<plist><string><![CDATA[unterminated</string></plist>",
      "<plist><string>a<?pi unterminated</string></plist>",
      "<!-- unterminated <plist><string/></plist>",
      "<!DOCTYPE plist><!DOCTYPE plist><plist><string/></plist>",
      "<!DOCTYPE plist [ <plist><string/></plist>",
      "<plist><string/></plist><!DOCTYPE plist>",
      "<plist version=1.0><string/></plist>",
      "<plist version=\"1.0><string/></plist>",
      "<plist version><string/></plist>",
      "<plist version=\"1.0\"x=\"2\"><string/></plist>",
      "<plist><string x=\"<\">a</string></plist>",
      "< plist><string/></plist>",
      "<plist><string/></ plist>",
      "<plist><date>2026<b/></date></plist>",
      // Entities beyond the five of XML: none is expanded, and a list that declares one is
      // refused whole (a few lines of them can otherwise grow into gigabytes).
      "<!DOCTYPE plist [<!ENTITY a \"x\">]><plist><string>&a;</string></plist>",
      "<!DOCTYPE plist [<!ENTITY a \"x\">]><plist><string>x</string></plist>",
      "<!DOCTYPE plist [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
      "<plist><string>&e;</string></plist>",
      "<!DOCTYPE plist [<!ENTITY % p \"x\">]><plist><string>x</string></plist>",
      "<!DOCTYPE plist PUBLIC \"-//Zorvi//DTD PLIST 1.0//EN\" \"plist.dtd\">"
      "<plist><string>&undeclared;</string></plist>",
      "<key>a</key>",
      "</plist>",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    // A refusal is an empty optional; a value read only in part would fail here.
    EXPECT_FALSE(plist::readXml(text).has_value());
  }
}

// depth counts the <array> elements without the <plist> around them: 2 gives two arrays, one
// inside the other. Zero leaves the plist without a value, which the reader refuses.
std::string nestedArrays(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += "<array>";
  for (int i = 0; i < depth; ++i) text += "</array>";
  return "<plist>" + text + "</plist>";
}

TEST(PropertyList, BoundsNestingDepth) {
  // 512 nested arrays is the deepest list accepted and 513 the first one refused. Both texts are
  // well formed, so the depth alone decides.
  EXPECT_TRUE(plist::readXml(nestedArrays(512)).has_value());
  EXPECT_FALSE(plist::readXml(nestedArrays(513)).has_value());
  // Far deeper input is refused without exhausting the stack.
  EXPECT_FALSE(plist::readXml(nestedArrays(200000)).has_value());
  // A '<' cannot be followed by another '<', so this text is already wrong at its second
  // character.
  std::string unclosed(100000, '<');
  EXPECT_FALSE(plist::readXml(unclosed).has_value());
  std::string dicts;
  // Each <dict> is the value of the key before it, so the text goes 600 levels deep and then
  // breaks off with nothing closed.
  for (int i = 0; i < 600; ++i) dicts += "<dict><key>k</key>";
  EXPECT_FALSE(plist::readXml(dicts).has_value());
}

TEST(PropertyList, SurvivesTruncationAtEveryByte) {
  Json value = {{"name", "玩家 & <co>"},
                {"list", {1, -2.5, true, bytes({1, 2, 3})}},
                {"nested", {{"a", Json::object()}}}};
  std::string xml = plist::writeXml(value);
  // The whole text has to read correctly first; otherwise the failures of the shorter cuts would
  // prove nothing.
  ASSERT_EQ(plist::readXml(xml), value);
  // The last length tried is two below the full size. The cut that lacks only the final newline is
  // left out, because it still ends in a whole </plist>.
  for (size_t length = 0; length + 1 < xml.size(); ++length) {
    // The view is not followed by a NUL at the cut, so a reader that ignored its length would run
    // on into the rest of the text. Every cut is parsed, including those about which nothing is
    // asserted.
    auto cut = plist::readXml(std::string_view(xml).substr(0, length));
    // Only cuts inside the trailing "</plist>\n" can be complete documents.
    if (length < xml.size() - std::string("</plist>\n").size()) {
      EXPECT_FALSE(cut.has_value()) << length;
    }
  }
}

// Builds the nesting in a loop. current points at the innermost array and stays valid because each
// array receives one element and is not touched again. depth includes the root: 1 gives [] and 3
// gives [[[]]].
Json deepArray(int depth) {
  Json root = Json::array();
  Json* current = &root;
  for (int i = 1; i < depth; ++i) {
    current->push_back(Json::array());
    current = &current->back();
  }
  return root;
}

TEST(PropertyList, WritesDeepValuesButNeverAFileItCannotRead) {
  auto folder = test::temporaryHome();
  // The writer's limit has to match the reader's: 512 levels go to disk and come back, and 513 are
  // refused before a file appears under that name.
  EXPECT_TRUE(plist::writeFile(folder / "ok.plist", deepArray(512)));
  EXPECT_TRUE(plist::readFile(folder / "ok.plist").has_value());
  Json tooDeep = deepArray(513);
  EXPECT_FALSE(plist::writeFile(folder / "deep.plist", tooDeep));
  EXPECT_FALSE(std::filesystem::exists(folder / "deep.plist"));
  // The writer itself does not recurse, and its indentation stops growing past the limit.
  Json veryDeep = deepArray(5000);
  std::string xml = plist::writeXml(veryDeep);
  // Each array takes at most two lines, and a line has at most 512 tabs plus a short tag and its
  // newline, which keeps the text under 5,280,000 bytes. Indentation that grew with all 5000
  // levels would need about 25 million tabs.
  EXPECT_LT(xml.size(), 5000u * 2 * (512 + 16));
  // Together with the next check this fixes the cap at exactly 512 tabs: a run of that length
  // stands before a tag, and no longer run occurs.
  EXPECT_NE(xml.find(std::string(512, '\t') + "<array>"), std::string::npos);
  EXPECT_EQ(xml.find(std::string(513, '\t')), std::string::npos);
}

// The binary form of a list, as libplist writes it.
std::string binaryForm(plist_t root) {
  char* bytes = nullptr;
  uint32_t length = 0;
  plist_to_bin(root, &bytes, &length);
  // Copied with its length, because the binary form contains NUL bytes.
  std::string binary(bytes, length);
  // The buffer was allocated by libplist and is given back through its own function, after the
  // copy is made.
  plist_to_bin_free(bytes);
  // Frees the whole tree, so this function takes over root and the caller must not use the node
  // afterwards.
  plist_free(root);
  return binary;
}

TEST(PropertyList, ReadsTheBinaryForm) {
  plist_t root = plist_new_dict();
  // plist_dict_set_item and plist_array_append_item take over the node they are given, so only
  // root is left to free, and binaryForm does that.
  plist_dict_set_item(root, "name", plist_new_string("玩家 & <co>"));
  plist_dict_set_item(root, "level", plist_new_uint(42));
  plist_dict_set_item(root, "big", plist_new_uint(std::numeric_limits<uint64_t>::max()));
  plist_dict_set_item(root, "score", plist_new_real(9.5));
  plist_dict_set_item(root, "vip", plist_new_bool(1));
  plist_dict_set_item(root, "bytes", plist_new_data("\x01\x02\xFF", 3));
  plist_t list = plist_new_array();
  plist_array_append_item(list, plist_new_string(""));
  plist_array_append_item(list, plist_new_dict());
  plist_dict_set_item(root, "list", list);
  const std::string binary = binaryForm(root);
  // The damage tests below count on this layout, so the test stops if the signature is not there.
  ASSERT_EQ(binary.substr(0, 8), "bplist00");

  const Json expected = {{"name", "玩家 & <co>"},
                         {"level", 42},
                         {"big", std::numeric_limits<uint64_t>::max()},
                         {"score", 9.5},
                         {"vip", true},
                         {"bytes", bytes({1, 2, 0xFF})},
                         {"list", {"", Json::object()}}};
  EXPECT_EQ(plist::readBinary(binary), expected);
  // A file in the binary form reads as one in the XML form does.
  const auto path = test::temporaryHome() / "binary.plist";
  // The file name ends in .plist like the XML ones, so readFile has to tell the two forms apart by
  // their content.
  ASSERT_TRUE(base::writeFileAtomically(path, binary));
  EXPECT_EQ(plist::readFile(path), expected);
  std::filesystem::remove(path);

  // Cut or damaged binary lists are refused.
  EXPECT_FALSE(plist::readBinary("bplist00").has_value());
  // A binary list is read from its end, where a 32-byte trailer says where everything is. Losing
  // one byte shifts each field of that trailer.
  EXPECT_FALSE(plist::readBinary(binary.substr(0, binary.size() - 1)).has_value());
  // readBinary does not fall back to XML, even for a document that readXml accepts.
  EXPECT_FALSE(plist::readBinary(plist::writeXml(expected)).has_value());
  std::string damaged = binary;
  // The trailer ends with three big-endian 8-byte numbers: object count, root index and offset
  // table position. The ninth byte from the end is therefore the lowest byte of the root index,
  // which becomes 127, far more than the objects in this list.
  damaged[damaged.size() - 9] = '\x7F';  // the root object: past the last one
  EXPECT_FALSE(plist::readBinary(damaged).has_value());
}

TEST(PropertyList, WritesAndReadsFiles) {
  auto path = test::temporaryHome() / "values.plist";
  Json value = {{"a", 1}, {"b", {"x", "y"}}};
  ASSERT_TRUE(plist::writeFile(path, value));
  // Owner read and write, with nothing for group or others.
  EXPECT_EQ(fileMode(path), 0600);
  EXPECT_EQ(plist::readFile(path), value);
  // base::readFile returns the raw text, so this shows that the file holds exactly what writeXml
  // gives and nothing more.
  EXPECT_EQ(base::readFile(path), plist::writeXml(value));

  EXPECT_FALSE(plist::readFile(test::temporaryHome() / "missing.plist").has_value());
  auto invalid = test::temporaryHome() / "invalid.plist";
  // Written past the plist writer, which would not produce a list that stops in the middle.
  ASSERT_TRUE(base::writeFileAtomically(invalid, "<plist><dict>"));
  EXPECT_FALSE(plist::readFile(invalid).has_value());
  // A missing parent folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(plist::writeFile(test::temporaryHome() / "no-such-folder" / "x.plist", value));
}

}  // namespace

}  // namespace property_list_test
