/*
 * Covers the addresses that carry a service's answer back to the program: fields are packed into
 * one, read back only under the matching prefix, converted to integers where needed, and delivered
 * to an opener through the main loop.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceStandIn.h"
#include "sdk/ReturnAddress.h"

namespace return_address_test {

namespace {

using sdk::ReturnAddress;

TEST(ReturnAddressTest, FieldsSurviveTheAddressWhateverTheyHold) {
  // The values hold characters with a meaning of their own in an address, such as & = % + ? and #,
  // so each must be escaped to come back equal; the empty value must not vanish.
  const ReturnAddress::Fields fields{{"memo", "用户中途取消 & 重试=1 100%"}, {"result", "a+b c?d/e#f"}, {"empty", ""}};
  const std::string address = ReturnAddress::make("zorvishijie", fields);
  EXPECT_EQ(address.rfind("zorvishijie://response?", 0), 0u);
  EXPECT_EQ(address.find(' '), std::string::npos);
  EXPECT_EQ(ReturnAddress::read(address, "zorvishijie"), fields);

  // Escapes cut short or not hexadecimal are kept as they stand.
  const auto odd = ReturnAddress::read("wb1://response?a=%4&b=%zz1&c=%", "wb1");
  ASSERT_TRUE(odd);
  EXPECT_EQ(odd->at("a"), "%4");
  EXPECT_EQ(odd->at("b"), "%zz1");
  EXPECT_EQ(odd->at("c"), "%");
}

TEST(ReturnAddressTest, OnlyTheExactPrefixIsRead) {
  const std::string address = ReturnAddress::make("wb3180946275", {{"statusCode", "0"}});
  // One digit short, one digit long, empty, other letters, and no letters at all.
  for (const std::string prefix : {"wb318094627", "wb31809462750", "", "wx3180946275", "3180946275"}) {
    SCOPED_TRACE(prefix);
    EXPECT_FALSE(ReturnAddress::read(address, prefix));
  }
  EXPECT_TRUE(ReturnAddress::read(address, "wb3180946275"));
  EXPECT_FALSE(ReturnAddress::read("wb3180946275:/response?statusCode=0", "wb3180946275"));
}

TEST(ReturnAddressTest, IntegerFieldsMustBeWholeNumbers) {
  const ReturnAddress::Fields fields{{"a", "-2"}, {"b", "0x"}, {"c", ""}, {"d", "99999999999999"}};
  int value = 7;
  EXPECT_TRUE(ReturnAddress::intField(fields, "a", value));
  EXPECT_EQ(value, -2);
  // No digits after "0x", an empty text, a number beyond a 32-bit int, and an absent field. Each
  // refusal leaves value at the -2 read before.
  for (const char* name : {"b", "c", "d", "missing"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ReturnAddress::intField(fields, name, value));
    EXPECT_EQ(value, -2);
  }
}

class ReturnAddressOpenTest : public test::ServiceStandInTest {};

TEST_F(ReturnAddressOpenTest, AnswersArriveLaterOnTheMainLoopAndOnlyWithAnOpener) {
  ReturnAddress::open("wb1://response?type=send");
  EXPECT_TRUE(opened.empty());  // the user is still in the service's client
  EXPECT_EQ(answers(), std::vector<std::string>{"wb1://response?type=send"});

  // An empty function takes the opener away.
  ReturnAddress::setOpener({});
  ReturnAddress::open("wb1://response?type=send");
  base::RunLoop::main().runUntilIdle();
  EXPECT_TRUE(opened.empty());
}

}  // namespace

}  // namespace return_address_test
