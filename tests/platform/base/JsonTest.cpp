#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/Json.h"

namespace json_test {

namespace {

TEST(Json, ParsesDocumentsAndFragmentsWhenAllowed) {
  struct Case {
    const char* text;
    bool allowFragments;
    bool parses;
  };
  const Case cases[] = {
      {R"({"a":1})", false, true},   {"[1,2]", false, true},    {"\"text\"", true, true},
      {"\"text\"", false, false},    {"12", true, true},        {"null", true, true},
      {"{\"a\":", true, false},      {"", true, false},         {"not json", true, false},
      {"{} trailing", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::parseJson(c.text, c.allowFragments).has_value(), c.parses);
  }
}

// Arrays and objects, alternating, nested `depth` levels deep around a value.
std::string nested(int depth, std::string_view inner = "1") {
  std::string text;
  for (int i = 0; i < depth; ++i) text += i % 2 ? "{\"k\":" : "[";
  text += inner;
  for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "}" : "]";
  return text;
}

TEST(Json, NestingIsBoundedAtTheLimit) {
  struct Case {
    int depth;
    bool parses;
  };
  const Case cases[] = {{1, true}, {base::kMaxJsonDepth, true}, {base::kMaxJsonDepth + 1, false},
                        {15000, false}, {1000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.depth);
    base::JsonParseError error = base::JsonParseError::Invalid;
    const auto value = base::parseJson(nested(c.depth), false, &error);
    EXPECT_EQ(value.has_value(), c.parses);
    if (value) {
      // What parses can be copied and written: it reads back the same.
      const base::Json copy = *value;
      EXPECT_EQ(base::parseJson(base::toJsonText(copy)), copy);
    } else {
      EXPECT_EQ(error, base::JsonParseError::TooDeep);
    }
  }
  // Depth counts open containers, not their number: many shallow ones are fine.
  std::string wide = "[";
  for (int i = 0; i < 10000; ++i) wide += (i ? ",[{}]" : "[{}]");
  EXPECT_TRUE(base::parseJson(wide + "]").has_value());
  // Brackets inside strings are text.
  EXPECT_TRUE(base::parseJson(nested(2, "\"" + std::string(5000, '[') + "\"")).has_value());
  // A text that is broken before it gets too deep is invalid, not too deep.
  base::JsonParseError error = base::JsonParseError::TooDeep;
  EXPECT_FALSE(base::parseJson("[[1,]]", true, &error).has_value());
  EXPECT_EQ(error, base::JsonParseError::Invalid);
}

TEST(Json, WritesCompactUtf8AndSurvivesInvalidBytes) {
  base::Json value = {{"msg", "你好"}, {"n", 2}};
  EXPECT_EQ(base::toJsonText(value), R"({"msg":"你好","n":2})");
  base::Json bad = std::string("a\xff" "b");
  EXPECT_NO_THROW(base::toJsonText(bad));
}

TEST(Json, SharedDictionaryIsSeenByEveryHolder) {
  base::JsonRef row = base::makeJsonRef({{"status", "2"}});
  base::JsonRef tracker = row;
  (*tracker)["status"] = "3";
  EXPECT_EQ((*row)["status"], "3");
}

TEST(Json, APlainTextIsOneTheWriterPutsBetweenQuotesAsItIs) {
  const struct {
    std::string text;
    bool plain;
  } cases[] = {
      {"m-1", true},   {"", true},       {"a b ~!", true}, {"8F2C-0a_b.c/d", true},
      {"a\"b", false}, {"a\\b", false}, {"tab\t", false}, {"\x1f", false},
      {"\x7f", false}, {"中文", false},
  };
  for (const auto& [text, plain] : cases) {
    EXPECT_EQ(base::isPlainJsonText(text), plain) << text;
    // What is taken as plain is what the writer itself writes between quotes, unescaped.
    if (plain) {
      EXPECT_EQ(base::toJsonText(base::Json(text)), "\"" + text + "\"") << text;
    }
  }
}

}  // namespace

}  // namespace json_test
