// The stand-in's purchases: a demo good opens an order of its user, priced from the stand-in's
// own goods table; placed with a pay type, it is paid only on the payment service's own notice,
// which the program's payment clients (their stand-ins) post to the stand-ins with the order the
// program signed; a notice whose amount, signature or merchant does not match pays nothing; an
// order is cancelled only by its user and a cancelled one is never paid.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "app/AppConfig.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PercentEscape.h"
#include "io/HttpClient.h"
#include "pay/PayManager.h"
#include "pay/Product.h"
#include "sdk/Alipay.h"
#include "sdk/ReturnAddress.h"
#include "sdk/WeChat.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/PayRequests.h"
#include "support/TestRsaKey.h"

namespace pay_requests_test {

using Json = base::Json;

namespace {

constexpr const char* kMerchantVariables[] = {"ZORVI_ALIPAY_KEY_FILE", "ZORVI_ALIPAY_PARTNER",
                                              "ZORVI_ALIPAY_SELLER", "ZORVI_PAYMENT_SERVER",
                                              "ZORVI_WECHAT_PAY_MCH_ID", "ZORVI_WECHAT_PAY_KEY"};

}  // namespace

class PayRequestsTest : public test::StandInTest {
 protected:
  void SetUp() override {
    test::StandInTest::SetUp();
    // The merchant's values, the same for the program and the stand-ins.
    static const std::string merchantKey = test::newRsaKeyPem();
    static const std::string otherKey = test::newRsaKeyPem();
    keyFile_ = base::Folders::temporary() / "pay-merchant-key.pem";
    otherKeyFile_ = base::Folders::temporary() / "pay-other-key.pem";
    base::Folders::ensure(base::Folders::temporary());
    std::ofstream(keyFile_) << merchantKey;
    std::ofstream(otherKeyFile_) << otherKey;
    setenv("ZORVI_ALIPAY_KEY_FILE", keyFile_.c_str(), 1);
    setenv("ZORVI_ALIPAY_PARTNER", "2088000000000001", 1);
    setenv("ZORVI_ALIPAY_SELLER", "pay@zorvi.example", 1);
    setenv("ZORVI_WECHAT_PAY_MCH_ID", "1900000001", 1);
    setenv("ZORVI_WECHAT_PAY_KEY", "0123456789ABCDEF0123456789ABCDEF", 1);
    restart(true);
    setenv("ZORVI_PAYMENT_SERVER", servers_->app().baseUrl().c_str(), 1);
    // The clients: Alipay's without its app (the result comes to the callback), WeChat's answers
    // through the return address.
    sdk::Alipay::shared().setInstalled(false);
    sdk::WeChat::shared().registerApp(AppConfig::weChatAppId());
    sdk::ReturnAddress::setOpener([this](const std::string&) { ++weChatAnswers_; });
  }
  void TearDown() override {
    sdk::ReturnAddress::setOpener({});
    sdk::Alipay::shared().clear();
    sdk::WeChat::shared().clear();
    PayManager::sharedPayManager().alipayResult(Json::object());
    for (const char* name : kMerchantVariables) unsetenv(name);
    std::filesystem::remove(keyFile_);
    std::filesystem::remove(otherKeyFile_);
    test::StandInTest::TearDown();
  }

  std::string tokenOf(const std::string& userId) { return servers_->accounts().issueToken(userId); }
  std::string openOrder(const std::string& token) {
    Reply good = call("601", {{"itemId", "1001"}}, token);
    EXPECT_TRUE(good.ok) << good.error;
    return GameCommon::fieldText(good.entity, "orderCode");
  }
  // Places the order with the pay type; the prepay id for WeChat Pay.
  std::string place(const std::string& orderCode, const std::string& payType, const std::string& token) {
    Reply placed = call("606", {{"orderCode", orderCode}, {"name", "王者战绩解说·一周"},
                                {"desc", "资深解说员一周内为你的三场对局做语音解说，指出走位和出装的得失。"},
                                {"payType", payType}},
                        token);
    EXPECT_TRUE(placed.ok) << placed.error;
    return GameCommon::fieldText(placed.entity, "prepay_id");
  }
  // Pays through the program's Alipay path (signed with the program's settings) and waits for
  // the client's result, which comes after the service told the stand-ins.
  void payWithAlipay(int64_t hundredths = 990, const std::string& subject = "王者战绩解说·一周") {
    Product product;
    product.price = hundredths;
    product.subject = subject;
    product.body = "资深解说员一周内为你的三场对局做语音解说，指出走位和出装的得失。";
    product.orderId = "T" + std::to_string(++trades_);
    bool answered = false;
    ASSERT_TRUE(PayManager::sharedPayManager().sendPayForAli(product, [&](const Json&) { answered = true; }));
    ASSERT_TRUE(test::pumpMainUntil([&] { return answered; }));
  }
  void payWithWeChat(const std::string& prepayId) {
    const int before = weChatAnswers_;
    ASSERT_TRUE(PayManager::sharedPayManager().sendPayForWx(prepayId, 9.9, "王者战绩解说·一周"));
    ASSERT_TRUE(test::pumpMainUntil([&] { return weChatAnswers_ > before; }));
  }
  int result(const std::string& orderCode, const std::string& token) {
    return static_cast<int>(GameCommon::fieldNumber(call("608", {{"orderCode", orderCode}}, token).entity, "result"));
  }
  // A form posted to the stand-in's address by hand: its status and body.
  std::pair<int, std::string> postForm(const std::string& path, const std::string& body) {
    bool done = false;
    std::pair<int, std::string> answer;
    io::HttpClient client;
    client.setAcceptableContentTypes({});
    auto finish = [&](const io::HttpOperationRef& operation) {
      done = true;
      answer = {operation->statusCode(), operation->responseString()};
    };
    client.post(servers_->app().baseUrl() + path, body, "application/x-www-form-urlencoded",
                [&](const io::HttpOperationRef& operation, const Json&) { finish(operation); },
                [&](const io::HttpOperationRef& operation, const io::HttpError&) { finish(operation); });
    EXPECT_TRUE(test::pumpMainUntil([&] { return done; }));
    return answer;
  }

  std::filesystem::path keyFile_;
  std::filesystem::path otherKeyFile_;
  int weChatAnswers_ = 0;
  int trades_ = 0;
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

TEST_F(PayRequestsTest, APlacedOrderIsPaidOnlyOnThePaymentServicesNotice) {
  const std::string me = tokenOf("10001");
  // WeChat Pay gets a prepay id, Alipay none.
  const std::string wechat = openOrder(me);
  const std::string prepayId = place(wechat, "wechat", me);
  EXPECT_FALSE(prepayId.empty());
  const std::string alipay = openOrder(me);
  EXPECT_EQ(place(alipay, "alipay", me), "");
  EXPECT_FALSE(call("606", {{"orderCode", alipay}, {"payType", "cash"}}, me).ok);

  // Placed is not paid: the program's asking pays nothing.
  EXPECT_EQ(result(wechat, me), 0);
  EXPECT_EQ(result(alipay, me), 0);
  payWithWeChat(prepayId);
  EXPECT_EQ(result(wechat, me), 1);
  EXPECT_EQ(result(alipay, me), 0);
  payWithAlipay();
  EXPECT_EQ(result(alipay, me), 1);
  // A paid order stays paid: cancelling it changes nothing.
  ASSERT_TRUE(call("604", {{"orderCode", wechat}}, me).ok);
  EXPECT_EQ(result(wechat, me), 1);

  // Cancelled before it was paid: never paid, nor placed again.
  const std::string cancelled = openOrder(me);
  const std::string cancelledPrepay = place(cancelled, "wechat", me);
  ASSERT_TRUE(call("604", {{"orderCode", cancelled}}, me).ok);
  payWithWeChat(cancelledPrepay);
  EXPECT_EQ(result(cancelled, me), 0);
  EXPECT_FALSE(call("606", {{"orderCode", cancelled}, {"payType", "alipay"}}, me).ok);

  // Opened but never placed: not paid.
  EXPECT_EQ(result(openOrder(me), me), 0);
}

TEST_F(PayRequestsTest, ANoticeWhoseAmountSignatureOrMerchantDoesNotMatchPaysNothing) {
  const std::string me = tokenOf("10001");
  struct Case {
    const char* what;
    const char* payType;
    // What the program pays with instead of the merchant's values.
    const char* variable;
    std::string value;
    int64_t amount;
  };
  const Case cases[] = {
      {"an Alipay order for less", "alipay", nullptr, "", 1},
      {"an Alipay order for more", "alipay", nullptr, "", 1990},
      {"an Alipay order signed with another key", "alipay", "ZORVI_ALIPAY_KEY_FILE", otherKeyFile_.string(), 990},
      {"an Alipay order to another seller", "alipay", "ZORVI_ALIPAY_SELLER", "thief@example", 990},
      {"an Alipay order of another partner", "alipay", "ZORVI_ALIPAY_PARTNER", "2088999999999999", 990},
      {"a WeChat request signed with another key", "wechat", "ZORVI_WECHAT_PAY_KEY", "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF", 0},
      {"a WeChat request of another merchant", "wechat", "ZORVI_WECHAT_PAY_MCH_ID", "1999999999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string order = openOrder(me);
    const std::string prepayId = place(order, c.payType, me);
    std::string saved;
    if (c.variable) {
      saved = std::getenv(c.variable);
      setenv(c.variable, c.value.c_str(), 1);
    }
    if (std::string(c.payType) == "alipay") {
      payWithAlipay(c.amount);
    } else {
      payWithWeChat(prepayId);
    }
    if (c.variable) setenv(c.variable, saved.c_str(), 1);
    EXPECT_EQ(result(order, me), 0);
    ASSERT_TRUE(call("604", {{"orderCode", order}}, me).ok);
  }

  // A notice made by hand: an order text nobody signed, a prepay id without its signature.
  const std::string order = openOrder(me);
  const std::string prepayId = place(order, "wechat", me);
  const std::string unsigned_ =
      "partner=\"2088000000000001\"&seller_id=\"pay@zorvi.example\"&out_trade_no=\"X1\"&subject=\"王者战绩解说·一周\""
      "&total_fee=\"9.90\"&sign=\"AAAA\"&sign_type=\"RSA\"";
  EXPECT_EQ(postForm(serving::PayRequests::kAlipayNoticePath,
                     "trade_status=TRADE_SUCCESS&order=" + base::percentEscapeValue(unsigned_))
                .second,
            "fail");
  EXPECT_EQ(postForm(serving::PayRequests::kWeChatNoticePath,
                     "result_code=SUCCESS&partnerid=1900000001&prepayid=" + prepayId)
                .second,
            "fail");
  EXPECT_EQ(result(order, me), 0);
  // The same order paid as the program pays it.
  payWithWeChat(prepayId);
  EXPECT_EQ(result(order, me), 1);
}

TEST_F(PayRequestsTest, AnotherUsersOrderCanBeNeitherPlacedNorPaidNorCancelled) {
  const std::string mine = openOrder(tokenOf("10001"));
  const std::string other = tokenOf("10002");
  EXPECT_FALSE(call("606", {{"orderCode", mine}, {"payType", "wechat"}}, other).ok);
  ASSERT_TRUE(call("604", {{"orderCode", mine}}, other).ok);
  payWithWeChat(place(mine, "wechat", tokenOf("10001")));
  EXPECT_EQ(result(mine, other), 0);
  EXPECT_EQ(result(mine, tokenOf("10001")), 1);
}

}  // namespace pay_requests_test
