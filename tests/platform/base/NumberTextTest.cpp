/*
 * Checks how numbers are read from the start of a text and written back as text.
 */
#include <cstdint>

#include <gtest/gtest.h>

#include "base/NumberText.h"

namespace number_text_test {

namespace {

// Leading spaces and a sign are accepted and reading stops at the first character that does not
// fit. Without a number the result is 0, a fraction is cut off, and a value too large becomes
// INT64_MAX.
TEST(NumberText, IntegerAndDoubleValuesReadTheLeadingNumber) {
  EXPECT_EQ(base::integerValue("42"), 42);
  EXPECT_EQ(base::integerValue("  -3abc"), -3);
  EXPECT_EQ(base::integerValue("+8"), 8);
  EXPECT_EQ(base::integerValue("2.9"), 2);
  EXPECT_EQ(base::integerValue("abc"), 0);
  EXPECT_EQ(base::integerValue(""), 0);
  EXPECT_EQ(base::integerValue("99999999999999999999"), INT64_MAX);
  EXPECT_DOUBLE_EQ(base::doubleValue(" 1500.5m"), 1500.5);
  EXPECT_DOUBLE_EQ(base::doubleValue("-1"), -1);
  EXPECT_DOUBLE_EQ(base::doubleValue("x1"), 0);
}

// Whole values carry no ".0", and 1e20 takes the exponent form.
TEST(NumberText, DescribeNumberWritesTheShortestRoundTrip) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{2.0, "2"}, {1.5, "1.5"}, {0.1, "0.1"}, {1781400000999.0, "1781400000999"},
                        {1e20, "1e+20"}, {-0.25, "-0.25"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base::describeNumber(c.value), c.text);
  }
}

}  // namespace

}  // namespace number_text_test
