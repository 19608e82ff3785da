/*
 * Takes payment orders through both ways of answering. With the client installed the result is an
 * address on the program's scheme, which must be passed to processOrderWithPaymentResult; without
 * it the order's own callback receives the result. The Alipay object is shared by the whole
 * process, so the fixture clears it before and after each test.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ServiceStandIn.h"
#include "sdk/Alipay.h"

namespace alipay_test {

namespace {

using sdk::Alipay;

class AlipayTest : public test::ServiceStandInTest {
 protected:
  void SetUp() override {
    ServiceStandInTest::SetUp();
    Alipay::shared().clear();
  }
  void TearDown() override {
    Alipay::shared().clear();
    ServiceStandInTest::TearDown();
  }
  Alipay& alipay = Alipay::shared();
  std::vector<Alipay::Result> results;
  Alipay::Callback record = [this](const Alipay::Result& result) { results.push_back(result); };
};

TEST_F(AlipayTest, WithTheClientTheResultComesBackThroughTheProgramsScheme) {
  alipay.setOutcome("6001", "用户中途取消", "");
  ASSERT_TRUE(alipay.payOrder("partner=\"2088\"&sign=\"a+b\"", "zorvishijie", record));
  const auto addresses = answers();
  ASSERT_EQ(addresses.size(), 1u);
  EXPECT_TRUE(results.empty());  // not the order's callback
  EXPECT_EQ(addresses[0].rfind("zorvishijie://", 0), 0u);
  ASSERT_TRUE(alipay.processOrderWithPaymentResult(addresses[0], record));
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].at("resultStatus"), "6001");
  EXPECT_EQ(results[0].at("memo"), "用户中途取消");
  EXPECT_EQ(alipay.orders(), std::vector<std::string>{"partner=\"2088\"&sign=\"a+b\""});
}

TEST_F(AlipayTest, WithoutTheClientTheOrdersCallbackAnswersLater) {
  alipay.setInstalled(false);
  ASSERT_TRUE(alipay.payOrder("order", "zorvishijie", record));
  EXPECT_TRUE(results.empty());
  // No address is queued, yet calling answers() lets the waiting callback run: results is empty
  // before this line and holds one entry after it.
  EXPECT_TRUE(answers().empty());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].at("resultStatus"), "9000");
}

TEST_F(AlipayTest, OrdersAndAddressesWithoutAResultAreRefused) {
  EXPECT_FALSE(alipay.payOrder("", "zorvishijie", record));
  EXPECT_FALSE(alipay.payOrder("order", "", record));
  // In turn these lack the resultStatus field, everything after the colon, the scheme, and the
  // colon before the slashes.
  for (const std::string address : {"zorvishijie://response?memo=x", "zorvishijie:", "://response?resultStatus=9000",
                                    "zorvishijie//response?resultStatus=9000"}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(alipay.processOrderWithPaymentResult(address, record));
  }
  EXPECT_TRUE(alipay.orders().empty());
  EXPECT_TRUE(answers().empty());
  EXPECT_TRUE(results.empty());
}

}  // namespace

}  // namespace alipay_test
