// The buy screen in the program launched on the stand-ins, opened from the purchase link of 晨风's
// activity page as a person opens it, with the payment services' stand-ins taking the payments:
// its product shows with its picture; a payment made, cancelled in the client or refused ends
// with what the application server says of the order, never with an overlay left up; leaving
// before paying cancels the order; the screen goes once it is left; and the result asked while
// another screen lies over the buy screen shows its overlay only where it is seen.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AppConfig.h"
#include "app/AppDelegate.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "pay/PayManager.h"
#include "pay/PayViewController.h"
#include "pay/ProductInfoHeadView.h"
#include "sdk/Alipay.h"
#include "sdk/PaymentService.h"
#include "sdk/WeChat.h"
#include "serving/ServingStore.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "settings/FeedBackViewController.h"
#include "support/TestRsaKey.h"
#include "support/app/HeldAnswers.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/ScriptedWebView.h"
#include "web/H5PublicViewController.h"

namespace pay_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kBack{20, 42};
constexpr const char* kBuyLink =
    "objc://actionToPurchaseOfGoods/%7B%22goodsId%22%3A%221001%22%2C%22sellerId%22%3A%22zorvi%22%7D";
constexpr const char* kMerchantVariables[] = {"ZORVI_ALIPAY_KEY_FILE", "ZORVI_ALIPAY_PARTNER", "ZORVI_ALIPAY_SELLER",
                                              "ZORVI_PAYMENT_SERVER",  "ZORVI_WECHAT_PAY_MCH_ID", "ZORVI_WECHAT_PAY_KEY",
                                              sdk::PaymentService::kAddressVariable};

// The merchant's values, the same for the program and the stand-ins (which check the payments'
// signatures with them), as ./run gives them; the payment services are the stand-ins'.
class Merchant {
 public:
  Merchant() {
    static const std::string key = test::newRsaKeyPem();
    base::Folders::ensure(base::Folders::temporary());
    keyFile_ = base::Folders::temporary() / "pay-launched-key.pem";
    std::ofstream(keyFile_) << key;
    setenv("ZORVI_ALIPAY_KEY_FILE", keyFile_.c_str(), 1);
    setenv("ZORVI_ALIPAY_PARTNER", "2088000000000001", 1);
    setenv("ZORVI_ALIPAY_SELLER", "pay@zorvi.example", 1);
    setenv("ZORVI_WECHAT_PAY_MCH_ID", "1900000001", 1);
    setenv("ZORVI_WECHAT_PAY_KEY", "0123456789ABCDEF0123456789ABCDEF", 1);
  }
  ~Merchant() {
    sdk::Alipay::shared().clear();
    sdk::WeChat::shared().setOutcome(sdk::WeChat::kSuccess);
    for (const char* name : kMerchantVariables) unsetenv(name);
    std::filesystem::remove(keyFile_);
  }
  // Once the stand-ins listen: the payment server and the services are theirs.
  static void pointAt(serving::StandInServers& servers) {
    setenv("ZORVI_PAYMENT_SERVER", servers.app().baseUrl().c_str(), 1);
    setenv(sdk::PaymentService::kAddressVariable, servers.app().baseUrl().c_str(), 1);
  }

 private:
  std::filesystem::path keyFile_;
};

// The channels tab of 晨风剑客 (game 1), its activity row, and the page's purchase link.
PayViewController* openBuyScreen(LaunchedApp& app) {
  if (!app.selectTab(0)) return nullptr;
  app.tap(ui::Point{40, 42});
  if (!app.tapText("晨风剑客")) return nullptr;
  if (LaunchedApp::showsText("确定")) app.tapText("确定");
  if (!app.waitUntil([] { return LaunchedApp::showsText("周末双倍经验活动"); }) || !app.tapText("周末双倍经验活动"))
    return nullptr;
  auto* page = app.frontmostAs<H5PublicViewController>();
  auto* web = page ? dynamic_cast<ui::ScriptedWebView*>(page->webView().get()) : nullptr;
  if (web == nullptr) return nullptr;
  // The page loads on the program's clock.
  app.wait(1);
  web->clickLink(kBuyLink);
  app.settle();
  auto* pay = app.frontmostAs<PayViewController>();
  if (pay == nullptr || !app.waitUntil([&] { return pay->payButton->isEnabled(); })) return nullptr;
  return pay;
}

std::string orderState(LaunchedApp& app, const std::string& orderCode) {
  std::string state;
  app.servers().store().read([&](serving::ServingStore::Work& work) {
    state = work.text("SELECT state FROM pay_orders WHERE order_code = ?", {orderCode});
  });
  return state;
}

// The buy button, then the client's answer, the half second and the server's word on the order.
ui::AlertView* buy(LaunchedApp& app, PayViewController& pay) {
  if (!app.tap(*pay.payButton)) return nullptr;
  // The clients answer through the services' stand-ins; the result is asked half a second later.
  app.waitUntil([&] {
    app.wait(0.5);
    return LaunchedApp::alert() != nullptr;
  });
  return LaunchedApp::alert();
}

void choose(LaunchedApp& app, const char* payType) { ASSERT_TRUE(app.tapText(payType)); }

struct Purchase {
  const char* what;
  std::function<void()> arrange;
  const char* payType;
  // What the server says, whether the order is paid, whether closing the alert leaves.
  const char* message;
  const char* state;
  bool leaves;
};

TEST(PayLaunchedTest, APaymentEndsWithTheServersWordAndNothingLeftUp) {
  const Purchase purchases[] = {
      {"WeChat Pay cancelled in the client", [] { sdk::WeChat::shared().setOutcome(sdk::WeChat::kUserCancel, "用户取消"); },
       "微信支付", "订单尚未支付", "placed", false},
      {"Alipay cancelled in the client", [] { sdk::Alipay::shared().setOutcome("6001", "用户中途取消"); }, "支付宝支付",
       "订单尚未支付", "placed", false},
      {"Alipay paid", [] {}, "支付宝支付", "支付成功，解说员会尽快与你联系", "paid", true},
      {"WeChat Pay paid", [] {}, "微信支付", "支付成功，解说员会尽快与你联系", "paid", true},
  };
  Merchant merchant;
  LaunchedApp::Options options;
  options.beforeLaunch = &Merchant::pointAt;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  for (const auto& purchase : purchases) {
    SCOPED_TRACE(purchase.what);
    sdk::Alipay::shared().clear();
    sdk::WeChat::shared().setOutcome(sdk::WeChat::kSuccess);
    purchase.arrange();
    PayViewController* pay = openBuyScreen(app);
    ASSERT_NE(pay, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    const std::weak_ptr<ui::ViewController> left = pay->shared_from_this();
    const std::string orderCode = GameCommon::fieldText(pay->productInfo, "orderCode");
    choose(app, purchase.payType);
    ui::AlertView* said = buy(app, *pay);
    ASSERT_NE(said, nullptr) << "the payment ended with nothing said";
    EXPECT_EQ(said->message(), purchase.message);
    EXPECT_FALSE(pay->hud->isShowing()) << "the overlay stayed up";
    EXPECT_EQ(orderState(app, orderCode), purchase.state);
    ASSERT_TRUE(app.tapText("确定"));
    if (purchase.leaves) {
      EXPECT_NE(app.frontmost(), pay) << "a paid order left the buy screen up";
    } else {
      ASSERT_EQ(app.frontmost(), pay) << "an unpaid order left the buy screen";
      EXPECT_TRUE(pay->payButton->isEnabled()) << "the buy button cannot be pressed again";
      app.tap(kBack);
      ASSERT_TRUE(app.tapText("确定"));
    }
    ASSERT_EQ(app.frontmostAs<PayViewController>(), nullptr);
    app.tap(kBack);
    app.wait(2);
    EXPECT_TRUE(left.expired()) << "the buy screen outlived its leaving";
  }
}

// Two quick touches on the buy button before anything answers hand one payment to the client,
// and the order is paid once.
TEST(PayLaunchedTest, TwoQuickTouchesOnBuyPayOnce) {
  Merchant merchant;
  LaunchedApp::Options options;
  options.beforeLaunch = &Merchant::pointAt;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  sdk::WeChat::shared().setOutcome(sdk::WeChat::kSuccess);
  PayViewController* pay = openBuyScreen(app);
  ASSERT_NE(pay, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const std::string orderCode = GameCommon::fieldText(pay->productInfo, "orderCode");
  choose(app, "微信支付");
  ASSERT_TRUE(LaunchedApp::isVisible(*pay->payButton));
  const size_t handedBefore = sdk::WeChat::shared().payRequests().size();
  const ui::Rect frame = pay->payButton->convertRectToView(pay->payButton->bounds(), nullptr);
  const ui::Point middle{frame.midX(), frame.midY()};
  for (int i = 0; i < 2; ++i) {
    app.touchDown(middle);
    app.touchUp(middle);
  }
  app.waitUntil([&] {
    app.wait(0.5);
    return LaunchedApp::alert() != nullptr;
  });
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the payment ended with nothing said";
  EXPECT_EQ(LaunchedApp::alert()->message(), "支付成功，解说员会尽快与你联系");
  EXPECT_EQ(sdk::WeChat::shared().payRequests().size(), handedBefore + 1) << "the order was not handed to the client once";
  EXPECT_EQ(orderState(app, orderCode), "paid");
}

TEST(PayLaunchedTest, TheProductShowsItsPictureAndLeavingUnpaidCancelsTheOrder) {
  Merchant merchant;
  LaunchedApp::Options options;
  options.beforeLaunch = &Merchant::pointAt;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  PayViewController* pay = openBuyScreen(app);
  ASSERT_NE(pay, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_TRUE(LaunchedApp::showsText("王者战绩解说·一周"));
  EXPECT_TRUE(LaunchedApp::showsText("￥9.90"));
  ASSERT_TRUE(app.waitUntil([&] { return pay->headView->productImage->image() != nullptr; }))
      << "the product's picture never came";
  EXPECT_GT(pay->headView->productImage->image()->size().width, 0);

  const std::weak_ptr<ui::ViewController> left = pay->shared_from_this();
  const std::string orderCode = GameCommon::fieldText(pay->productInfo, "orderCode");
  app.tap(kBack);
  ASSERT_NE(LaunchedApp::alert(), nullptr);
  ASSERT_TRUE(app.tapText("我要购买"));
  ASSERT_EQ(app.frontmost(), pay);
  EXPECT_EQ(orderState(app, orderCode), "open") << "staying cancelled the order";
  app.tap(kBack);
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_NE(app.frontmost(), pay);
  EXPECT_EQ(orderState(app, orderCode), "cancelled");
  app.tap(kBack);
  app.wait(2);
  EXPECT_TRUE(left.expired()) << "the buy screen outlived its leaving";
}

// The window restored for the tenth time brings the rating prompt two seconds later; WeChat Pay
// says the order is paid in the last moments before it, and the prompt's 提点意见 lays the feedback
// screen over the buy screen before the half second after which the order's result is asked. It is
// asked all the same, without an overlay on the screen nobody sees, and the server's word on the
// order shows over the feedback screen.
TEST(PayLaunchedTest, AResultAskedUnderAnotherScreenShowsNoOverlayThere) {
  Merchant merchant;
  LaunchedApp::Options options;
  options.beforeLaunch = &Merchant::pointAt;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  sdk::WeChat::shared().setOutcome(sdk::WeChat::kSuccess);
  PayViewController* pay = openBuyScreen(app);
  ASSERT_NE(pay, nullptr) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  const std::string orderCode = GameCommon::fieldText(pay->productInfo, "orderCode");
  choose(app, "微信支付");
  base::UserDefaults::standard().setInteger(AppDelegate::kActiveCountKey, AppDelegate::kRatingPromptCount - 1);
  app.enterBackground();
  const double prompted = base::now() + AppDelegate::kAlertDelay;
  app.enterForeground();
  double paid = -1;
  base::NotificationCenter::defaultCenter().addObserver(&paid, "wxPaySuccessful", nullptr,
                                                        [&paid](const base::Notification&) { paid = base::now(); });
  app.wait(AppDelegate::kAlertDelay - 0.3);

  test::HeldAnswers results(app.servers(), "608");
  ASSERT_TRUE(app.tap(*pay->payButton));
  base::NotificationCenter::defaultCenter().removeObserver(&paid);
  ASSERT_GE(paid, 0) << "the client's word never came";
  ASSERT_GT(paid + PayViewController::kResultDelay, prompted) << "the result is asked before the prompt shows";
  test::passWhileHeld(prompted - base::now());
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "no rating prompt";
  ASSERT_EQ(results.arrived(), 0) << "the result was asked before the prompt";
  ASSERT_TRUE(test::tapTextWhileHeld(app, "提点意见"));
  test::passWhileHeld(1);
  ASSERT_NE(app.frontmostAs<FeedBackViewController>(), nullptr) << "the feedback screen is not over the buy screen";

  ASSERT_TRUE(results.awaitArrival()) << "the order's result was not asked";
  EXPECT_FALSE(pay->hud->isShowing()) << "the result's overlay shows on the buy screen under the feedback screen";
  results.release();
  app.settle();
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the server's word on the order did not show";
  EXPECT_EQ(LaunchedApp::alert()->message(), "支付成功，解说员会尽快与你联系");
  EXPECT_EQ(orderState(app, orderCode), "paid");
}

}  // namespace

}  // namespace pay_launched_test
