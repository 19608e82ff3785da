// The stand-in's purchases: a demo good opens an order of its user, which is placed with a pay
// type, reported paid only when placed and not cancelled, and cancelled only by its user.

#include <string>

#include "app/GameCommon.h"
#include "serving/AccountBook.h"
#include "servers/StandInFixture.h"

namespace pay_requests_test {

using Json = base::Json;

class PayRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    restart(true);
  }
  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }
  std::string openOrder(const std::string& token) {
    Reply good = call("601", {{"itemId", "1001"}}, token);
    EXPECT_TRUE(good.ok) << good.error;
    return GameCommon::fieldText(good.entity, "orderCode");
  }
};

TEST_F(PayRequestsTest, ADemoGoodOpensAnOrderWithItsPricesInHundredths) {
  Reply good = call("601", {{"itemId", "1001"}}, tokenOf("10001"));
  ASSERT_TRUE(good.ok) << good.error;
  EXPECT_EQ(good.entity["name"], "王者战绩解说·一周");
  EXPECT_EQ(good.entity["price"], 1990);
  EXPECT_EQ(good.entity["discountPrice"], 990);
  EXPECT_EQ(good.entity["discount"], 50);
  EXPECT_FALSE(GameCommon::fieldText(good.entity, "orderCode").empty());
  // Each opening is an order of its own.
  EXPECT_NE(openOrder(tokenOf("10001")), GameCommon::fieldText(good.entity, "orderCode"));
  EXPECT_FALSE(call("601", {{"itemId", "nope"}}, tokenOf("10001")).ok);
  EXPECT_FALSE(call("601", {{"itemId", "1001"}}, "bad-token").ok);
}

TEST_F(PayRequestsTest, APlacedOrderIsPaidAndACancelledOneIsNot) {
  const std::string me = tokenOf("10001");
  // WeChat Pay gets a prepay id, Alipay none.
  const std::string wechat = openOrder(me);
  Reply placed = call("606", {{"orderCode", wechat}, {"name", "n"}, {"desc", "d"}, {"payType", "wechat"}}, me);
  ASSERT_TRUE(placed.ok) << placed.error;
  EXPECT_FALSE(GameCommon::fieldText(placed.entity, "prepay_id").empty());
  const std::string alipay = openOrder(me);
  placed = call("606", {{"orderCode", alipay}, {"name", "n"}, {"desc", "d"}, {"payType", "alipay"}}, me);
  ASSERT_TRUE(placed.ok);
  EXPECT_FALSE(placed.entity.contains("prepay_id"));
  EXPECT_FALSE(call("606", {{"orderCode", alipay}, {"payType", "cash"}}, me).ok);

  Reply result = call("608", {{"orderCode", wechat}}, me);
  ASSERT_TRUE(result.ok);
  EXPECT_EQ(result.entity["result"], 1);
  // A paid order stays paid: cancelling it changes nothing.
  ASSERT_TRUE(call("604", {{"orderCode", wechat}}, me).ok);
  EXPECT_EQ(call("608", {{"orderCode", wechat}}, me).entity["result"], 1);

  // Cancelled before the result: never paid, nor placed again.
  ASSERT_TRUE(call("604", {{"orderCode", alipay}}, me).ok);
  EXPECT_EQ(call("608", {{"orderCode", alipay}}, me).entity["result"], 0);
  EXPECT_FALSE(call("606", {{"orderCode", alipay}, {"payType", "alipay"}}, me).ok);

  // Opened but never placed: not paid.
  EXPECT_EQ(call("608", {{"orderCode", openOrder(me)}}, me).entity["result"], 0);
}

TEST_F(PayRequestsTest, AnotherUsersOrderCanBeNeitherPlacedNorPaidNorCancelled) {
  const std::string mine = openOrder(tokenOf("10001"));
  const std::string other = tokenOf("10002");
  EXPECT_FALSE(call("606", {{"orderCode", mine}, {"payType", "wechat"}}, other).ok);
  ASSERT_TRUE(call("604", {{"orderCode", mine}}, other).ok);
  ASSERT_TRUE(call("606", {{"orderCode", mine}, {"payType", "wechat"}}, tokenOf("10001")).ok);
  EXPECT_EQ(call("608", {{"orderCode", mine}}, other).entity["result"], 0);
  EXPECT_EQ(call("608", {{"orderCode", mine}}, tokenOf("10001")).entity["result"], 1);
}

}  // namespace pay_requests_test
