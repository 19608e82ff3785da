#include "serving/ReceiptSource.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Json.h"

namespace receipt_source_test {

using serving::ReceiptSource;

// What the parsed body says: its top-level "src_id" when that is a text.
std::string parsedSource(const std::string& body) {
  const auto parsed = base::parseJson(body);
  if (parsed && parsed->is_object() && parsed->contains("src_id") && (*parsed)["src_id"].is_string())
    return (*parsed)["src_id"].get<std::string>();
  return "";
}

std::string nested(int depth) { return std::string(size_t(depth), '[') + std::string(size_t(depth), ']'); }

// The id a receipt names is the one its parsed body names, whatever the body holds.
TEST(ReceiptSourceTest, AReceiptNamesTheIdItsParsedBodyNames) {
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body.size() > 80 ? c.body.substr(0, 80) + "..." : c.body);
    EXPECT_EQ(parsedSource(c.body), c.source);
    EXPECT_EQ(ReceiptSource::of(c.body), c.source);
  }
}

}  // namespace receipt_source_test
