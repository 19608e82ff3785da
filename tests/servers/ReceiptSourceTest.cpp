/*
 * Holds ReceiptSource::of to the answer of a full JSON parse of the same body. parsedSource is the
 * yardstick: it parses the body and takes the top-level id, or an empty text. The first test pins
 * both to an expected id written out per body, so they cannot agree on a wrong answer. The second
 * has no written answers and only compares the two, over many small damages to two sample
 * receipts.
 */
#include "serving/ReceiptSource.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Json.h"

namespace receipt_source_test {

using serving::ReceiptSource;

// What the parsed body says: its top-level "src_id" when that is a text.
std::string parsedSource(const std::string& body) {
  const auto parsed = base::parseJson(body);
  // The order counts: a refused parse has no value to look into, and a top-level array or string
  // must be turned away before the key is looked up.
  if (parsed && parsed->is_object() && parsed->contains("src_id") && (*parsed)["src_id"].is_string())
    return (*parsed)["src_id"].get<std::string>();
  // An empty result therefore covers a refused body, a missing id, an id that is no text and an id
  // that is really empty.
  return "";
}

std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// The id a receipt names is the one its parsed body names, whatever the body holds.
TEST(ReceiptSourceTest, AReceiptNamesTheIdItsParsedBodyNames) {
  // The two deep bodies sit on either side of the depth limit: the outer object takes one level
  // itself, so kMaxJsonDepth - 1 arrays inside it still parse, and one more makes the whole body
  // refused, id included.
  const struct {
    std::string body;
    const char* source;
  } cases[] = {
      {R"({"src_id":"a1","received":"true","msgStatus":"Delivered"})", "a1"},
      {R"({"received":"true","src_id":"q\"\\\u4e2d/x"})", "q\"\\中/x"},
      {R"( { "src_id" : "" } )", ""},
      {R"({"src_id":7})", ""},
      {R"({"src_id":true,"x":"y"})", ""},
      {R"({"src_id":"a","src_id":"b"})", "b"},
      {R"({"src_id":"a","src_id":null})", ""},
      {R"({"src_id":"a","src_id":["b"]})", ""},
      {R"({"src_id":{"src_id":"inner"}})", ""},
      {R"({"src_id":{"src_id":"inner"},"src_id":"outer"})", "outer"},
      {R"({"inner":{"src_id":"no"},"list":[{"src_id":"no"}],"src_id":"yes"})", "yes"},
      {R"({"src_id":"yes","after":{"k":["src_id","no"]}})", "yes"},
      {R"([{"src_id":"x"}])", ""},
      {R"("src_id")", ""},
      {R"({"src_id":"x")", ""},
      {R"({"src_id":"x"} {})", ""},
      {R"({"src_id":"x",})", ""},
      {"", ""},
      {"not json", ""},
      {R"({"src_id":"deep","d":)" + nested(base::kMaxJsonDepth - 1) + "}", "deep"},
      {R"({"src_id":"deep","d":)" + nested(base::kMaxJsonDepth) + "}", ""},
      // Plain texts, and the bytes and forms next to them.
      {"{}", ""},
      {" \t\r\n{ \n}\n ", ""},
      {R"({"src_idx":"a","src_i":"b"})", ""},
      {R"({"":"a","src_id":"b","":""})", "b"},
      {"{\"src_id\" \t:\r\n\"a b~\" , \"k\":\"v\" }\t", "a b~"},
      {R"({"src\u005fid":"escaped key"})", "escaped key"},
      {R"({"src_id":"a\/b"})", "a/b"},
      {"{\"src_id\":\"tab\there\"}", ""},
      {"{\"src_id\":\"nul" + std::string(1, '\0') + "\"}", ""},
      {"{\"src_id\":\"del\x7f\"}", "del\x7f"},
      {"{\"src_id\":\"\xe4\xb8\xad\"}", "中"},
      {"{\"src_id\":\"\xe4\xb8\"}", ""},
      {R"({"a":"b" "src_id":"c"})", ""},
      {R"({,"src_id":"c"})", ""},
      {R"({"src_id":"c",,})", ""},
      {R"({"src_id""c"})", ""},
      {R"({"src_id":"c"}})", ""},
      {R"({"src_id":"c"}x)", ""},
      {R"({"src_id":"c)", ""},
      {R"({"src_id":)", ""},
      {"{", ""},
  };
  for (const auto& c : cases) {
    // The deep bodies would flood a failure message, so the trace keeps 80 bytes.
    SCOPED_TRACE(c.body.size() > 80 ? c.body.substr(0, 80) + "..." : c.body);
    EXPECT_EQ(parsedSource(c.body), c.source);
    EXPECT_EQ(ReceiptSource::of(c.body), c.source);
  }
}

// The receipts the program writes, cut short and with each byte in turn replaced by the bytes that
// matter to JSON: whatever a body becomes, the id is the parsed body's.
TEST(ReceiptSourceTest, EveryBodyNearTheProgramsReceiptNamesWhatItsParseNames) {
  const std::string bodies[] = {
      R"({"msgStatus":"Delivered","received":"true","src_id":"3f2b-11aa"})",
      R"( {"src_id" : "a", "x" : "" } )",
  };
  const char replacements[] = {'"', '\\', ',', ':', '{', '}', '[', ']', ' ', '\t', '\n', '\x01',
                               '\0',  '\x7f', '\xc3', 'u', '0', 't', 'n', '-', 'e', '.'};
  int checked = 0;
  for (const std::string& body : bodies) {
    // Length runs up to and including the full size, so the empty text and the untouched body are
    // compared too.
    for (size_t length = 0; length <= body.size(); ++length) {
      const std::string cut = body.substr(0, length);
      ASSERT_EQ(ReceiptSource::of(cut), parsedSource(cut)) << cut;
      ++checked;
    }
    for (size_t at = 0; at < body.size(); ++at) {
      for (const char replacement : replacements) {
        // A fresh copy each time keeps the damage to one place.
        std::string changed = body;
        changed[at] = replacement;
        ASSERT_EQ(ReceiptSource::of(changed), parsedSource(changed)) << changed;
        // The replacement now stands twice in a row and the body is one byte longer, which gives
        // doubled quotes, backslashes and commas.
        changed.insert(at, 1, replacement);
        ASSERT_EQ(ReceiptSource::of(changed), parsedSource(changed)) << changed;
        checked += 2;
      }
    }
  }
  // Guards against loops that hardly ran: the first body alone, 64 bytes with 22 replacements,
  // gives 65 cuts and 2816 changes.
  EXPECT_GT(checked, 2000);
}

}  // namespace receipt_source_test
