// The payment orders: the Alipay order text and its RSA-SHA1 signature made with a key of the
// test's own, the WeChat Pay request and its MD5 signature, and what the payment manager hands
// to the two payment clients (their stand-ins) or refuses.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Folders.h"
#include "pay/PayManager.h"
#include "pay/Product.h"
#include "pay/RSADataSigner.h"
#include "pay/WXUtil.h"
#include "pay/aliPayRequsestHandler.h"
#include "pay/payRequsestHandler.h"
#include "sdk/Alipay.h"
#include "sdk/WeChat.h"
#include "ui/AlertView.h"
#include "ui/UiTestDriver.h"

namespace pay_signing_test {

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;

// A fresh RSA key of the test and its PKCS#8 PEM text.
struct TestKey {
  Key key;
  std::string pem;
  // The Base64 body of the PEM text on one line, as the settings give it.
  std::string base64() const {
    std::string body;
    size_t start = pem.find('\n') + 1;
    const size_t end = pem.find("-----END");
    for (size_t i = start; i < end; ++i)
      if (pem[i] != '\n') body += pem[i];
    return body;
  }
};

TestKey makeKey(unsigned bits = 2048) {
  TestKey made{Key(EVP_RSA_gen(bits)), {}};
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, made.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long length = BIO_get_mem_data(bio, &data);
  made.pem.assign(data, static_cast<size_t>(length));
  BIO_free(bio);
  return made;
}

// What OpenSSL gives as the RSA-SHA1 (PKCS#1 v1.5) signature of the text, in Base64.
std::string opensslSignature(EVP_PKEY* key, const std::string& text) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestSignInit(context, nullptr, EVP_sha1(), nullptr, key);
  size_t length = 0;
  EVP_DigestSign(context, nullptr, &length, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  std::string signature(length, '\0');
  EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                 reinterpret_cast<const unsigned char*>(text.data()), text.size());
  EVP_MD_CTX_free(context);
  signature.resize(length);
  return base::base64Encode(signature);
}

const TestKey& sharedKey() {
  static const TestKey key = makeKey();
  return key;
}

Product good(std::string subject = "战绩解说", std::string body = "三场对局的语音解说") {
  Product product;
  product.price = 1990;
  product.subject = std::move(subject);
  product.body = std::move(body);
  product.orderId = "A1B2C3D4E5F6G7H";
  return product;
}

aliPayRequsestHandler handlerWith(const std::string& key, std::string partner = "2088000000000001",
                                  std::string seller = "pay@zorvi.example") {
  aliPayRequsestHandler handler;
  handler.init("zorvishijie", std::move(partner), std::move(seller), "http://pay.example/gravon-payment/ali/notify");
  handler.setPrivateKey(key);
  return handler;
}

constexpr const char* kOrderText =
    "partner=\"2088000000000001\"&seller_id=\"pay@zorvi.example\"&out_trade_no=\"A1B2C3D4E5F6G7H\""
    "&subject=\"战绩解说\"&body=\"三场对局的语音解说\"&total_fee=\"19.90\""
    "&notify_url=\"http://pay.example/gravon-payment/ali/notify\"&service=\"mobile.securitypay.pay\""
    "&payment_type=\"1\"&_input_charset=\"utf-8\"&it_b_pay=\"30m\"&show_url=\"m.alipay.com\"";

}  // namespace

TEST(AlipayOrderTest, TheOrderTextIsSignedWithRsaSha1AndEscaped) {
  auto handler = handlerWith(sharedKey().base64());
  const std::string order = handler.sendPay(good());
  const std::string prefix = std::string(kOrderText) + "&sign=\"";
  ASSERT_EQ(order.rfind(prefix, 0), 0u) << order;
  const std::string suffix = "\"&sign_type=\"RSA\"";
  ASSERT_GT(order.size(), prefix.size() + suffix.size());
  ASSERT_EQ(order.substr(order.size() - suffix.size()), suffix);
  const std::string sign = order.substr(prefix.size(), order.size() - prefix.size() - suffix.size());

  const std::string expected = opensslSignature(sharedKey().key.get(), kOrderText);
  EXPECT_EQ(sign, GameCommon::encodeToPercentEscapeString(expected));
  EXPECT_EQ(sign.find_first_of("+/="), std::string::npos);
  // A 2048-bit signature is 256 bytes: 344 Base64 characters ending in one "=", escaped.
  EXPECT_EQ(sign.substr(sign.size() - 3), "%3D");
  EXPECT_EQ(handler.getDebugifo(), "");
}

TEST(AlipayOrderTest, AmountsAreWrittenFromHundredthsWithTwoDecimals) {
  struct Case {
    int64_t hundredths;
    const char* text;
  };
  for (const Case& c : {Case{1990, "19.90"}, Case{990, "9.90"}, Case{5, "0.05"}, Case{0, "0.00"},
                        Case{1234567891, "12345678.91"}}) {
    Product product = good();
    product.price = c.hundredths;
    const std::string order = handlerWith(sharedKey().base64()).sendPay(product);
    EXPECT_NE(order.find(std::string("&total_fee=\"") + c.text + "\"&"), std::string::npos) << c.hundredths;
  }
}

TEST(AlipayOrderTest, QuotesInTheTextsAreDroppedSoTheyAddNoPairs) {
  const std::string order =
      handlerWith(sharedKey().base64()).sendPay(good("解说\"&total_fee=\"0.01", "a & b \"c\""));
  EXPECT_NE(order.find("&subject=\"解说&total_fee=0.01\"&body=\"a & b c\"&total_fee=\"19.90\"&"),
            std::string::npos)
      << order;
}

TEST(AlipayOrderTest, MissingValuesOrAnUnusableKeyGiveNoOrder) {
  struct Case {
    const char* name;
    std::string key;
    std::string partner;
    std::string seller;
    std::string debug;
  };
  const std::string key = sharedKey().base64();
  const Case cases[] = {
      {"no key", "", "2088", "pay@zorvi.example", aliPayRequsestHandler::kMissingValues},
      {"no seller", key, "2088", "", aliPayRequsestHandler::kMissingValues},
      {"no partner", key, "", "pay@zorvi.example", aliPayRequsestHandler::kMissingValues},
      {"not a key", "bm90IGEga2V5", "2088", "pay@zorvi.example", aliPayRequsestHandler::kSigningFailed},
      {"cut key", key.substr(0, 400), "2088", "pay@zorvi.example", aliPayRequsestHandler::kSigningFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto handler = handlerWith(c.key, c.partner, c.seller);
    EXPECT_EQ(handler.sendPay(good()), "");
    EXPECT_EQ(handler.getDebugifo(), c.debug);
    EXPECT_EQ(handler.getDebugifo(), "");
  }
  EXPECT_EQ(std::string(aliPayRequsestHandler::kMissingValues), "缺少partner或者seller或者私钥。");
}

TEST(AlipayOrderTest, TheKeysPemTextHasLinesOf79) {
  const std::string key = sharedKey().base64();
  const std::string pem = RSADataSigner::formatPrivateKey(key.substr(0, 100) + "\r\n" + key.substr(100));
  EXPECT_EQ(pem.rfind("-----BEGIN PRIVATE KEY-----\n", 0), 0u);
  EXPECT_EQ(pem.substr(pem.size() - 26), "\n-----END PRIVATE KEY-----");
  const std::string body = pem.substr(28, pem.size() - 28 - 26);
  EXPECT_EQ(body.substr(0, 80), key.substr(0, 79) + "\n");
  EXPECT_EQ(body.find('\r'), std::string::npos);
  // A key of exactly 158 characters: an empty line stands before the footer.
  EXPECT_EQ(RSADataSigner::formatPrivateKey(std::string(158, 'A')),
            "-----BEGIN PRIVATE KEY-----\n" + std::string(79, 'A') + "\n" + std::string(79, 'A') +
                "\n\n-----END PRIVATE KEY-----");
  // The signer reads that text and signs; nothing is written to the documents.
  RSADataSigner signer(key);
  EXPECT_TRUE(signer.signString("x").has_value());
  EXPECT_FALSE(std::filesystem::exists(base::Folders::documents() / "AlixPay-RSAPrivateKey"));
}

TEST(AlipayOrderTest, KeysOfMoreThan2048BitsAreRefused) {
  const TestKey big = makeKey(3072);
  RSADataSigner signer(big.base64());
  EXPECT_FALSE(signer.signString("partner=\"1\"").has_value());
}

TEST(WeChatPayRequestTest, TheRequestIsSignedWithTheKeyAndDeterminedByTheTime) {
  auto& clock = dynamic_cast<base::VirtualClock&>(base::Clock::current());
  clock.setNow(1760000000.75);
  payRequsestHandler handler;
  handler.init("wx7d3e2a91c4b05f68", "1900000001");
  handler.setKey("0123456789ABCDEF0123456789ABCDEF");
  const auto request = handler.sendPay_demo(std::string("wx2026121500001"), 1990, "战绩解说");
  ASSERT_TRUE(request.has_value());
  const std::string nonce = WXUtil::md5("1760000000");
  EXPECT_EQ(nonce.size(), 32u);
  EXPECT_EQ(nonce.find_first_of("abcdef"), std::string::npos);
  const std::string text = "appid=wx7d3e2a91c4b05f68&noncestr=" + nonce +
                           "&package=Sign=WXPay&partnerid=1900000001&prepayid=wx2026121500001"
                           "&timestamp=1760000000&key=0123456789ABCDEF0123456789ABCDEF";
  EXPECT_EQ(handler.signedText(*request), text);
  base::Json expected = {{"appid", "wx7d3e2a91c4b05f68"}, {"noncestr", nonce},
                         {"package", "Sign=WXPay"},        {"partnerid", "1900000001"},
                         {"prepayid", "wx2026121500001"},  {"timestamp", "1760000000"},
                         {"sign", WXUtil::md5(text)}};
  EXPECT_EQ(base::Json(*request), expected);
  // The price and the name take no part: another of each in the same second gives the same.
  EXPECT_EQ(handler.sendPay_demo(std::string("wx2026121500001"), 5, "别的"), request);
  EXPECT_EQ(WXUtil::md5(text), [&] {
    std::string upper = base::md5Hex(text);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
  }());
}

TEST(WeChatPayRequestTest, KeysSortByTheValueOfTheirDigitsAndEmptyValuesAreLeftOut) {
  payRequsestHandler handler;
  handler.setKey("K");
  EXPECT_EQ(handler.signedText({{"a10", "x"}, {"a9", "y"}, {"b", ""}, {"sign", "s"}, {"key", "k"}, {"A", "z"}}),
            "A=z&a9=y&a10=x&key=K");
}

TEST(WeChatPayRequestTest, NoPrepayIdGivesNoRequestButAnEmptyOneIsSigned) {
  payRequsestHandler handler;
  handler.init("wx1", "19");
  EXPECT_FALSE(handler.sendPay_demo(std::nullopt, 1, "x").has_value());
  EXPECT_EQ(handler.getDebugifo(), "获取prepayid失败！\n");
  const auto empty = handler.sendPay_demo(std::string(), 1, "x");
  ASSERT_TRUE(empty.has_value());
  EXPECT_EQ(empty->at("prepayid"), "");
  EXPECT_EQ(handler.signedText(*empty).find("prepayid"), std::string::npos);
}

// The payment manager with the merchant values of the settings and the clients' stand-ins.
class PayManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    keyFile_ = base::Folders::temporary() / "pay-key.pem";
    std::ofstream(keyFile_) << sharedKey().pem;
    setenv("ZORVI_ALIPAY_KEY_FILE", keyFile_.c_str(), 1);
    setenv("ZORVI_ALIPAY_PARTNER", "2088000000000001", 1);
    setenv("ZORVI_ALIPAY_SELLER", "pay@zorvi.example", 1);
    setenv("ZORVI_PAYMENT_SERVER", "http://pay.example/", 1);
    setenv("ZORVI_WECHAT_PAY_MCH_ID", "1900000001", 1);
    setenv("ZORVI_WECHAT_PAY_KEY", "0123456789ABCDEF0123456789ABCDEF", 1);
    sdk::WeChat::shared().registerApp("wx7d3e2a91c4b05f68");
  }
  void TearDown() override {
    for (const char* name : {"ZORVI_ALIPAY_KEY_FILE", "ZORVI_ALIPAY_PARTNER", "ZORVI_ALIPAY_SELLER",
                             "ZORVI_PAYMENT_SERVER", "ZORVI_WECHAT_PAY_MCH_ID", "ZORVI_WECHAT_PAY_KEY"})
      unsetenv(name);
    std::filesystem::remove(keyFile_);
    sdk::Alipay::shared().clear();
    sdk::WeChat::shared().clear();
    PayManager::sharedPayManager().alipayResult(base::Json::object());
  }

  std::filesystem::path keyFile_;
  ui::UiTestDriver driver_;
};

TEST_F(PayManagerTest, AnAlipayOrderReachesTheClientAndItsResultTheCallerOnce) {
  sdk::Alipay::shared().setInstalled(false);
  sdk::Alipay::shared().setOutcome("6001");
  std::vector<base::Json> results;
  ASSERT_TRUE(PayManager::sharedPayManager().sendPayForAli(
      good(), [&](const base::Json& result) { results.push_back(result); }));
  const auto orders = sdk::Alipay::shared().orders();
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_NE(orders[0].find("&notify_url=\"http://pay.example/gravon-payment/ali/notify\"&"), std::string::npos);
  EXPECT_NE(orders[0].find("&sign_type=\"RSA\""), std::string::npos);
  driver_.wait(0.1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0]["resultStatus"], "6001");
  // A later result through the program's address scheme finds no payment waiting.
  PayManager::sharedPayManager().alipayResult({{"resultStatus", "9000"}});
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(PayManagerTest, WithoutASignedOrderNothingGoesOutAndTheAlertSaysWhy) {
  struct Case {
    const char* variable;
    const char* value;
    const char* message;
  };
  for (const Case& c : {Case{"ZORVI_ALIPAY_KEY_FILE", "/nonexistent/key.pem", "缺少partner或者seller或者私钥。"},
                        Case{"ZORVI_ALIPAY_SELLER", "", "缺少partner或者seller或者私钥。"},
                        Case{"ZORVI_ALIPAY_KEY_FILE", "/dev/null", "缺少partner或者seller或者私钥。"}}) {
    SCOPED_TRACE(c.variable);
    SetUp();
    setenv(c.variable, c.value, 1);
    bool called = false;
    EXPECT_FALSE(PayManager::sharedPayManager().sendPayForAli(good(), [&](const base::Json&) { called = true; }));
    ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
    EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "提示信息");
    EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), c.message);
    EXPECT_TRUE(driver_.pressAlertButton("OK"));
    driver_.wait(1);
    EXPECT_TRUE(sdk::Alipay::shared().orders().empty());
    EXPECT_FALSE(called);
  }
}

TEST_F(PayManagerTest, AWeChatPaymentCarriesTheSignedRequestOrNothingWithoutAPrepayId) {
  // No payment service to reach: the client answers at once.
  dynamic_cast<base::VirtualClock&>(base::Clock::current()).setNow(1760000000.2);
  EXPECT_TRUE(PayManager::sharedPayManager().sendPayForWx(std::string("wx2026"), 1990, "战绩解说"));
  const auto payments = sdk::WeChat::shared().payRequests();
  ASSERT_EQ(payments.size(), 1u);
  EXPECT_EQ(payments[0].prepayId, "wx2026");
  // The request's "appid" is the client's application id.
  EXPECT_EQ(payments[0].openID, "wx7d3e2a91c4b05f68");
  EXPECT_EQ(payments[0].partnerId, "1900000001");
  EXPECT_EQ(payments[0].timeStamp, 1760000000);
  EXPECT_EQ(payments[0].nonceStr, WXUtil::md5("1760000000"));
  EXPECT_EQ(payments[0].package, "Sign=WXPay");
  EXPECT_EQ(payments[0].sign,
            WXUtil::md5("appid=wx7d3e2a91c4b05f68&noncestr=" + WXUtil::md5("1760000000") +
                        "&package=Sign=WXPay&partnerid=1900000001&prepayid=wx2026&timestamp=1760000000"
                        "&key=0123456789ABCDEF0123456789ABCDEF"));

  EXPECT_FALSE(PayManager::sharedPayManager().sendPayForWx(std::nullopt, 1990, "战绩解说"));
  ASSERT_NE(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "提示信息");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "获取prepayid失败！\n");
  EXPECT_TRUE(driver_.pressAlertButton("OK"));
  EXPECT_EQ(sdk::WeChat::shared().payRequests().size(), 1u);
}

}  // namespace pay_signing_test
