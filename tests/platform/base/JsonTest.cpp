#include <gtest/gtest.h>

#include "base/Json.h"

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

}  // namespace
