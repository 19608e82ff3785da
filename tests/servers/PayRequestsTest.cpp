// The stand-in's purchases: a demo good opens an order of its user, priced from the stand-in's
// own goods table; placed with a pay type, it is paid only on the payment services' own notice,
// signed with their key. The program's payment clients hand the payment to the services'
// stand-ins, which take only what the merchant signed, and tell the merchant; a notice pays only
// the order it names, at that order's price; a notice the services did not sign pays nothing; an
// order is cancelled only by its user and a cancelled one is never paid.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <openssl/evp.h>

#include "app/AppConfig.h"
#include "app/GameCommon.h"
#include "base/Digest.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/PercentEscape.h"
#include "io/HttpClient.h"
#include "pay/PayManager.h"
#include "pay/PaySettings.h"
#include "pay/Product.h"
#include "pay/aliPayRequsestHandler.h"
#include "sdk/Alipay.h"
#include "sdk/PaymentService.h"
#include "sdk/ReturnAddress.h"
#include "sdk/WeChat.h"
#include "servers/StandInFixture.h"
#include "serving/AccountBook.h"
#include "serving/PayRequests.h"
#include "serving/PaySignatures.h"
#include "support/TestRsaKey.h"

namespace pay_requests_test {

using Json = base::Json;

namespace {

constexpr const char* kMerchantVariables[] = {"ZORVI_ALIPAY_KEY_FILE", "ZORVI_ALIPAY_PARTNER",
                                              "ZORVI_ALIPAY_SELLER", "ZORVI_PAYMENT_SERVER",
                                              "ZORVI_WECHAT_PAY_MCH_ID", "ZORVI_WECHAT_PAY_KEY",
                                              sdk::PaymentService::kAddressVariable};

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
    // The payment services' own servers: the stand-ins.
    setenv(sdk::PaymentService::kAddressVariable, servers_->app().baseUrl().c_str(), 1);
    // The clients: Alipay's without its app (the result comes to the callback), WeChat's answers
    // through the return address.
    sdk::Alipay::shared().setInstalled(false);
    sdk::WeChat::shared().registerApp(AppConfig::weChatAppId());
    sdk::ReturnAddress::setOpener([this](const std::string& address) { weChatAnswers_.push_back(address); });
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
  // Pays the order through the program's Alipay path (signed with the program's settings, the
  // order's code its trade number) and waits for the client's result, which comes after the
  // service told the stand-ins; the result's status.
  std::string payWithAlipay(const std::string& orderCode, int64_t hundredths = 990,
                            const std::string& subject = "王者战绩解说·一周") {
    Product product;
    product.price = hundredths;
    product.subject = subject;
    product.body = "资深解说员一周内为你的三场对局做语音解说，指出走位和出装的得失。";
    product.orderId = orderCode;
    std::optional<std::string> status;
    EXPECT_TRUE(PayManager::sharedPayManager().sendPayForAli(product, [&](const Json& result) {
      status = GameCommon::fieldText(result, "resultStatus");
    }));
    EXPECT_TRUE(test::pumpMainUntil([&] { return status.has_value(); }));
    return status.value_or("");
  }
  // Pays through the program's WeChat Pay path and waits for the client's answer; its error code.
  std::string payWithWeChat(const std::string& prepayId) {
    const size_t before = weChatAnswers_.size();
    EXPECT_TRUE(PayManager::sharedPayManager().sendPayForWx(prepayId, 9.9, "王者战绩解说·一周"));
    EXPECT_TRUE(test::pumpMainUntil([&] { return weChatAnswers_.size() > before; }));
    if (weChatAnswers_.size() <= before) return "";
    const auto fields = sdk::ReturnAddress::read(weChatAnswers_.back(), AppConfig::weChatAppId());
    return fields ? sdk::ReturnAddress::textField(*fields, "errCode") : std::string();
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
  std::vector<std::string> weChatAnswers_;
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
  EXPECT_EQ(payWithWeChat(prepayId), "0");
  EXPECT_EQ(result(wechat, me), 1);
  EXPECT_EQ(result(alipay, me), 0);
  EXPECT_EQ(payWithAlipay(alipay), sdk::Alipay::kPaid);
  EXPECT_EQ(result(alipay, me), 1);
  // A paid order stays paid: cancelling it changes nothing.
  ASSERT_TRUE(call("604", {{"orderCode", wechat}}, me).ok);
  EXPECT_EQ(result(wechat, me), 1);

  // Cancelled before it was paid: never paid, nor placed again.
  const std::string cancelled = openOrder(me);
  const std::string cancelledPrepay = place(cancelled, "wechat", me);
  ASSERT_TRUE(call("604", {{"orderCode", cancelled}}, me).ok);
  EXPECT_EQ(payWithWeChat(cancelledPrepay), "-1");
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
    // The service refuses, and the client says so.
    if (std::string(c.payType) == "alipay") {
      EXPECT_EQ(payWithAlipay(order, c.amount), "4000");
    } else {
      EXPECT_EQ(payWithWeChat(prepayId), "-1");
    }
    if (c.variable) setenv(c.variable, saved.c_str(), 1);
    EXPECT_EQ(result(order, me), 0);
    ASSERT_TRUE(call("604", {{"orderCode", order}}, me).ok);
  }

  // An empty prepay id is signed and sent, and the service refuses it.
  EXPECT_EQ(payWithWeChat(""), "-1");
  ASSERT_FALSE(sdk::WeChat::shared().payRequests().empty());
  EXPECT_EQ(sdk::WeChat::shared().payRequests().back().prepayId, "");
  EXPECT_FALSE(sdk::WeChat::shared().payRequests().back().sign.empty());
}

TEST_F(PayRequestsTest, ANoticePaysOnlyTheOrderItNamesNeverAnotherUsersOlderOne) {
  // 晨风 places his order first, 夜雨 his later: the same good at the same price.
  const std::string his = tokenOf("10001");
  const std::string hers = tokenOf("10002");
  const std::string first = openOrder(his);
  place(first, "alipay", his);
  const std::string second = openOrder(hers);
  place(second, "alipay", hers);
  EXPECT_EQ(payWithAlipay(second), sdk::Alipay::kPaid);
  EXPECT_EQ(result(second, hers), 1);
  EXPECT_EQ(result(first, his), 0);
  // Her next order, cancelled: a payment for it takes nothing, and pays no other open order.
  const std::string cancelled = openOrder(hers);
  place(cancelled, "alipay", hers);
  ASSERT_TRUE(call("604", {{"orderCode", cancelled}}, hers).ok);
  EXPECT_EQ(payWithAlipay(cancelled), "4000");
  EXPECT_EQ(result(cancelled, hers), 0);
  EXPECT_EQ(result(first, his), 0);
  // A paid order paid again takes nothing more.
  EXPECT_EQ(payWithAlipay(second), "4000");
  // His own payment pays his.
  EXPECT_EQ(payWithAlipay(first), sdk::Alipay::kPaid);
  EXPECT_EQ(result(first, his), 1);
}

TEST_F(PayRequestsTest, OnlyTheServicesOwnSignatureMakesANotice) {
  const std::string me = tokenOf("10001");
  const std::string order = openOrder(me);
  place(order, "alipay", me);
  const std::string prepayId = place(openOrder(me), "wechat", me);
  // What a user who holds the program's merchant values can sign: an order of his own, posted
  // as the notice; and notices of the services' shape, signed with no key or another key.
  Product product;
  product.price = 990;
  product.subject = "王者战绩解说·一周";
  product.body = "资深解说员一周内为你的三场对局做语音解说，指出走位和出装的得失。";
  product.orderId = order;
  aliPayRequsestHandler handler;
  handler.init(PayManager::kAppScheme, "2088000000000001", "pay@zorvi.example",
               servers_->app().baseUrl() + serving::PayRequests::kAlipayNoticePath);
  handler.setPrivateKey(PaySettings::alipayPrivateKey());
  const std::string signedOrder = handler.sendPay(product);
  ASSERT_FALSE(signedOrder.empty());
  std::map<std::string, std::string> notice = {{"notify_type", "trade_status_sync"}, {"out_trade_no", order},
                                               {"trade_no", "2026000001"},          {"total_fee", "9.90"},
                                               {"trade_status", "TRADE_SUCCESS"},   {"sign_type", "ED25519"}};
  auto form = [](const std::map<std::string, std::string>& fields) {
    std::string body;
    for (const auto& [name, value] : fields)
      body += (body.empty() ? "" : "&") + base::percentEscapeValue(name) + "=" + base::percentEscapeValue(value);
    return body;
  };
  // Signed with a key of the user's own making.
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> ownKey(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), EVP_PKEY_free);
  ASSERT_TRUE(ownKey);
  auto signedWithOwnKey = [&](std::map<std::string, std::string> fields) {
    const std::string text = serving::PaySignatures::noticeText(fields);
    std::string signature(64, '\0');
    size_t length = signature.size();
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, ownKey.get());
    EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                   reinterpret_cast<const unsigned char*>(text.data()), text.size());
    signature.resize(length);
    fields["sign"] = base::base64Encode(signature);
    return fields;
  };
  std::map<std::string, std::string> weChatNotice = {{"result_code", "SUCCESS"},  {"partnerid", "1900000001"},
                                                     {"prepayid", prepayId},      {"transaction_id", "42000001"},
                                                     {"sign_type", "ED25519"}};
  struct Case {
    const char* what;
    const char* path;
    std::string body;
  };
  const Case cases[] = {
      {"the merchant's own signed order", serving::PayRequests::kAlipayNoticePath,
       "trade_status=TRADE_SUCCESS&order=" + base::percentEscapeValue(signedOrder)},
      {"an Alipay notice without a signature", serving::PayRequests::kAlipayNoticePath, form(notice)},
      {"an Alipay notice signed with another key", serving::PayRequests::kAlipayNoticePath,
       form(signedWithOwnKey(notice))},
      {"a WeChat Pay notice without a signature", serving::PayRequests::kWeChatNoticePath, form(weChatNotice)},
      {"a WeChat Pay notice signed with another key", serving::PayRequests::kWeChatNoticePath,
       form(signedWithOwnKey(weChatNotice))},
      {"the WeChat request itself", serving::PayRequests::kWeChatNoticePath,
       "result_code=SUCCESS&partnerid=1900000001&prepayid=" + prepayId},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(postForm(c.path, c.body).second, "fail");
  }
  EXPECT_EQ(result(order, me), 0);
  // Paid through the service, it is paid.
  EXPECT_EQ(payWithAlipay(order), sdk::Alipay::kPaid);
  EXPECT_EQ(result(order, me), 1);
}

TEST_F(PayRequestsTest, APaymentTheMerchantTookLeavesNoComplaintInTheLog) {
  const std::string me = tokenOf("10001");
  base::log::takeCaptured();
  const std::string alipay = openOrder(me);
  place(alipay, "alipay", me);
  EXPECT_EQ(payWithAlipay(alipay), sdk::Alipay::kPaid);
  const std::string wechat = openOrder(me);
  EXPECT_EQ(payWithWeChat(place(wechat, "wechat", me)), "0");
  EXPECT_EQ(result(alipay, me), 1);
  EXPECT_EQ(result(wechat, me), 1);
  const std::string log = base::log::takeCaptured();
  for (const char* complaint : {"could not", "did not take", "refused"})
    EXPECT_EQ(log.find(complaint), std::string::npos) << log;
  // The WeChat client was handed the program's application id.
  ASSERT_FALSE(sdk::WeChat::shared().payRequests().empty());
  EXPECT_EQ(sdk::WeChat::shared().payRequests().back().openID, AppConfig::weChatAppId());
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
