/*
 * Checks how FieldReader turns JSON values into text and numbers, through tables whose rows name
 * one input and what each reader makes of it. The first test compares the text rules, on a bare
 * value and as an object's field; the second compares reading a number from a text's start with
 * reading it from the whole text.
 */
#include "serving/FieldReader.h"

#include <gtest/gtest.h>

#include <string>

#include "base/Json.h"

namespace field_reader_test {

using base::Json;
using serving::FieldReader;

// How each text rule reads each kind of value, a field of {"k": value} and the value itself.
TEST(FieldReaderTest, EachTextRuleReadsTheKindsItNames) {
  struct Case {
    Json value;
    const char* text;
    const char* param;
    const char* integer;
    const char* any;
  };
  // The columns part at the odd kinds: 2.5 is no integer, so that column is empty; true is text
  // only for the param and any rules; arrays and objects come out as JSON through the any rule
  // alone.
  const Case cases[] = {
      {"12ab", "12ab", "12ab", "12ab", "12ab"},
      {"", "", "", "", ""},
      {-42, "-42", "-42", "-42", "-42"},
      {2.5, "2.5", "2.5", "", "2.5"},
      {true, "", "true", "", "true"},
      {nullptr, "", "", "", ""},
      {Json::array({1}), "", "", "", "[1]"},
      {Json{{"a", 1}}, "", "", "", "{\"a\":1}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.dump());
    const Json object{{"k", c.value}};
    EXPECT_EQ(FieldReader::text(c.value), c.text);
    EXPECT_EQ(FieldReader::field(object, "k"), c.text);
    EXPECT_EQ(FieldReader::paramText(c.value), c.param);
    EXPECT_EQ(FieldReader::integerText(c.value), c.integer);
    EXPECT_EQ(FieldReader::integerField(object, "k"), c.integer);
    EXPECT_EQ(FieldReader::anyField(object, "k"), c.any);
  }
  // The array holds an object with "k", yet nothing looks inside it.
  for (const Json& notAnObject : {Json(), Json("k"), Json::array({Json{{"k", "v"}}})}) {
    EXPECT_EQ(FieldReader::field(notAnObject, "k"), "");
    EXPECT_EQ(FieldReader::integerField(notAnObject, "k"), "");
    EXPECT_EQ(FieldReader::anyField(notAnObject, "k"), "");
  }
  EXPECT_EQ(FieldReader::field(Json{{"k", "v"}}, "other"), "");
}

TEST(FieldReaderTest, NumbersComeFromTheTextsStartOrFromItsWhole) {
  // An expected -1 is the fallback handed in: "12ab" starts with 12 but is no whole number, and
  // twenty nines overflow int64_t, so both readings fall back.
  struct Case {
    const char* text;
    int64_t leading;
    int64_t whole;
  };
  const Case cases[] = {
      {"17", 17, 17},          {" -3", -3, -3},          {"12ab", 12, -1},
      {"ab12", -1, -1},        {"", -1, -1},             {"99999999999999999999", -1, -1},
      {"1.9", 1, -1},          {"+8", 8, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FieldReader::number(c.text, -1), c.leading);
    EXPECT_EQ(FieldReader::wholeNumber(c.text, -1), c.whole);
    EXPECT_EQ(FieldReader::numberField(Json{{"n", c.text}}, "n", -1), c.leading);
  }
  EXPECT_EQ(FieldReader::numberField(Json{{"n", 20}}, "n", -1), 20) << "a number sent as a number";
  EXPECT_EQ(FieldReader::numberField(Json::object(), "n", 5), 5);
  EXPECT_EQ(FieldReader::number(Json(7)), 7);
  EXPECT_EQ(FieldReader::number(Json(-2.7)), -2) << "a fraction cut to its whole part";
  EXPECT_EQ(FieldReader::number(Json("30 days")), 30);
  EXPECT_EQ(FieldReader::number(Json(true)), 0);
}

}  // namespace field_reader_test
