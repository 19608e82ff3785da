// The buy screen against the fake application server, with the payment clients' stand-ins that
// answer through the program's return addresses (handled by the application delegate).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/AppConfig.h"
#include "app/AppDelegate.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "pay/DiscountLabel.h"
#include "pay/PayManager.h"
#include "pay/PayTypeTableViewCell.h"
#include "pay/PayViewController.h"
#include "pay/ProductInfoHeadView.h"
#include "sdk/Alipay.h"
#include "sdk/ReturnAddress.h"
#include "sdk/WeChat.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestRsaKey.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace pay_view_controller_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

const Json kGood = {{"orderCode", "ZV-77"}, {"name", "战绩解说"},     {"description", "三场对局的语音解说"},
                    {"img", "demo/good.png"}, {"price", 1990},       {"discountPrice", 990},
                    {"discount", 50}};

class PayViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-pay");
    static const std::string pem = test::newRsaKeyPem();
    keyFile_ = base::Folders::temporary() / "pay-key.pem";
    base::Folders::ensure(base::Folders::temporary());
    std::ofstream(keyFile_) << pem;
    setenv("ZORVI_ALIPAY_KEY_FILE", keyFile_.c_str(), 1);
    setenv("ZORVI_ALIPAY_PARTNER", "2088000000000001", 1);
    setenv("ZORVI_ALIPAY_SELLER", "pay@zorvi.example", 1);
    // The payment services' stand-ins report payments to the merchant's server: the fake.
    setenv("ZORVI_PAYMENT_SERVER", server_.baseUrl().c_str(), 1);
    setenv("ZORVI_WECHAT_PAY_MCH_ID", "1900000001", 1);
    setenv("ZORVI_WECHAT_PAY_KEY", "0123456789ABCDEF0123456789ABCDEF", 1);
    sdk::WeChat::shared().registerApp(AppConfig::weChatAppId());
    // The clients answer through the return addresses, which the application delegate takes.
    sdk::ReturnAddress::setOpener([app = app_](const std::string& address) {
      app->handleOpenURL(ui::Application::shared(), address);
    });
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    sdk::ReturnAddress::setOpener({});
    for (const char* name : {"ZORVI_APP_SERVER", "ZORVI_ALIPAY_KEY_FILE", "ZORVI_ALIPAY_PARTNER",
                             "ZORVI_ALIPAY_SELLER", "ZORVI_PAYMENT_SERVER", "ZORVI_WECHAT_PAY_MCH_ID",
                             "ZORVI_WECHAT_PAY_KEY"})
      unsetenv(name);
    std::filesystem::remove(keyFile_);
    sdk::Alipay::shared().clear();
    sdk::WeChat::shared().clear();
    PayManager::sharedPayManager().alipayResult(Json::object());
    window_->resignVisible();
    base::drainAllLoops();
  }

  std::shared_ptr<PayViewController> open(const std::string& goodsId = "1001") {
    auto screen = std::make_shared<PayViewController>();
    screen->setGoodsId(goodsId);
    screen->setSellerId("zorvi");
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  // Opened with the product of "601" shown.
  std::shared_ptr<PayViewController> openWithProduct(const Json& good = kGood) {
    server_.answerOnce("601", Answer::entity(good));
    auto screen = open();
    waitFor([&] { return screen->payButton->isEnabled(); });
    return screen;
  }
  static void waitFor(const std::function<bool()>& done) { ASSERT_TRUE(test::pumpMainUntil(done)); }
  bool onScreen(const std::shared_ptr<PayViewController>& screen) const {
    return navigation_->topViewController() == screen.get();
  }
  void tapBuy(PayViewController& screen) {
    screen.payButton->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  }
  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->title() + "|" + alert->message() : "";
  }

  test::FakeAppServer server_;
  std::filesystem::path keyFile_;
  std::shared_ptr<AppDelegate> app_ = std::make_shared<AppDelegate>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(PayViewControllerTest, OpensWithWeChatChosenAndTheBuyButtonWaitsForTheProduct) {
  // The product comes only when the test lets it.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  server_.answerWith("601", [released](const serving::AppRequest&) {
    released.wait_for(std::chrono::seconds(10));
    return Answer::entity(kGood);
  });
  auto screen = open();
  EXPECT_EQ(screen->baseTitleLabel->text(), "解说推荐");
  ASSERT_EQ(screen->payTypes.size(), 2u);
  EXPECT_EQ(screen->payTypes[0].payTypeStr, "支付宝支付");
  EXPECT_FALSE(screen->payTypes[0].isSelect);
  EXPECT_EQ(screen->payTypes[1].payTypeStr, "微信支付");
  EXPECT_TRUE(screen->payTypes[1].isSelect);
  EXPECT_FALSE(screen->payButton->isEnabled());
  EXPECT_EQ(screen->payButton->titleForState(ui::ControlState::Normal), "立即购买");
  EXPECT_TRUE(screen->headView->price->isHidden());

  release.set_value();
  waitFor([&] { return screen->payButton->isEnabled(); });
  ASSERT_EQ(server_.requests("601").size(), 1u);
  EXPECT_EQ(server_.requests("601")[0].param("itemId"), "1001");
  EXPECT_EQ(screen->headView->discount_price->text(), "￥9.90");
  EXPECT_EQ(screen->headView->price->text(), "￥19.90");
  EXPECT_FALSE(screen->headView->price->isHidden());
  EXPECT_EQ(screen->headView->productTitleLabel->text(), "战绩解说");
  // The head grew to its texts and is the table's header again.
  EXPECT_GT(screen->headView->frame().size.height, 0);
  EXPECT_EQ(screen->mTableView->tableHeaderView(), screen->headView);

  // Choosing a row moves the mark.
  screen->didSelectRow(*screen->mTableView, ui::IndexPath{0, 0});
  EXPECT_TRUE(screen->payTypes[0].isSelect);
  EXPECT_FALSE(screen->payTypes[1].isSelect);
  auto cell = std::dynamic_pointer_cast<PayTypeTableViewCell>(
      screen->cellForRow(*screen->mTableView, ui::IndexPath{0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->label->text(), "支付宝支付");
  EXPECT_TRUE(cell->btn->isSelected());
}

TEST_F(PayViewControllerTest, TheListPriceHidesAtDiscount100AndAnEmptyProductKeepsTheButtonOff) {
  Json full = kGood;
  full["discount"] = 100;
  auto screen = openWithProduct(full);
  EXPECT_TRUE(screen->headView->price->isHidden());
  navigation_->popViewController(false);

  server_.answerOnce("601", Answer::entity(Json::object()));
  auto empty = open();
  ASSERT_TRUE(server_.waitForRequests("601", 2));
  driver_.wait(0.5);
  base::drainAllLoops();
  EXPECT_FALSE(empty->payButton->isEnabled());
}

TEST_F(PayViewControllerTest, NoGoodsIdToastsAndAFailedProductAlertsAndLeaves) {
  auto screen = open("");
  ASSERT_NE(screen->showLabel(), nullptr);
  EXPECT_EQ(screen->showLabel()->text(), "商品不存在");
  driver_.wait(1);
  EXPECT_TRUE(server_.requests("601").empty());
  navigation_->popViewController(false);

  server_.answerOnce("601", Answer::entity("商品已下架", "1"));
  auto failed = open();
  waitFor([] { return ui::UiTestDriver::visibleAlert() != nullptr; });
  EXPECT_EQ(alertMessage(), "提示|商品已下架");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_FALSE(onScreen(failed));
}

TEST_F(PayViewControllerTest, AWeChatPaymentAsksTheResultHalfASecondAfterTheClientAnswered) {
  auto screen = openWithProduct();
  server_.answerOnce("606", Answer::entity({{"prepay_id", "wx-prepay-1"}}));
  sdk::WeChat::shared().setOutcome(sdk::WeChat::kUserCancel);
  tapBuy(*screen);
  waitFor([] { return !sdk::WeChat::shared().payRequests().empty(); });
  const auto placed = server_.requests("606");
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].params(), (Json{{"orderCode", "ZV-77"}, {"name", "战绩解说"}, {"desc", "三场对局的语音解说"},
                                      {"payType", "wechat"}}));
  EXPECT_EQ(sdk::WeChat::shared().payRequests()[0].prepayId, "wx-prepay-1");

  // The WeChat client answers (a cancel, here) through its return address.
  server_.answerOnce("608", Answer::entity({{"result", 1}, {"msg", "支付成功"}}));
  base::drainAllLoops();
  driver_.wait(0.45);
  EXPECT_TRUE(server_.requests("608").empty());
  driver_.wait(0.1);
  ASSERT_TRUE(server_.waitForRequests("608", 1));
  EXPECT_EQ(server_.requests("608")[0].param("orderCode"), "ZV-77");
  waitFor([] { return ui::UiTestDriver::visibleAlert() != nullptr; });
  EXPECT_EQ(alertMessage(), "提示|支付成功");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_FALSE(onScreen(screen));
  EXPECT_TRUE(server_.requests("604").empty());
}

TEST_F(PayViewControllerTest, AnEmptyPrepayIdIsSignedAndHandedToTheClientWithTheApplicationsId) {
  auto screen = openWithProduct();
  // No "prepay_id" in the answer: the empty one, passed on as any other.
  server_.answerOnce("606", Answer::entity(Json::object()));
  server_.answerOnce("608", Answer::entity({{"result", 0}, {"msg", "订单尚未支付"}}));
  tapBuy(*screen);
  waitFor([] { return !sdk::WeChat::shared().payRequests().empty(); });
  ASSERT_FALSE(sdk::WeChat::shared().payRequests().empty()) << "the client took no request";
  const sdk::WeChat::PayRequest request = sdk::WeChat::shared().payRequests()[0];
  EXPECT_EQ(request.prepayId, "");
  EXPECT_EQ(request.openID, AppConfig::weChatAppId());
  EXPECT_EQ(request.partnerId, "1900000001");
  EXPECT_EQ(request.package, "Sign=WXPay");
  EXPECT_EQ(request.sign.size(), 32u);
  EXPECT_FALSE(ui::UiTestDriver::visibleAlert()) << alertMessage();
  // The client's answer brings the result query, as for any payment.
  base::drainAllLoops();
  driver_.wait(0.6);
  ASSERT_TRUE(server_.waitForRequests("608", 1));
  waitFor([] { return ui::UiTestDriver::visibleAlert() != nullptr; });
  EXPECT_EQ(alertMessage(), "提示|订单尚未支付");
}

TEST_F(PayViewControllerTest, AnAlipayResultThroughTheProgramsSchemeAsksTheResultAndAnUnpaidOneStays) {
  auto screen = openWithProduct();
  screen->didSelectRow(*screen->mTableView, ui::IndexPath{0, 0});
  server_.answerOnce("606", Answer::entity(Json::object()));
  server_.answerOnce("608", Answer::entity({{"result", 0}, {"msg", "订单尚未支付"}}));
  sdk::Alipay::shared().setOutcome("4000");
  tapBuy(*screen);
  waitFor([] { return !sdk::Alipay::shared().orders().empty(); });
  const std::string order = sdk::Alipay::shared().orders()[0];
  EXPECT_NE(order.find("&subject=\"战绩解说\"&body=\"三场对局的语音解说\"&total_fee=\"9.90\"&"), std::string::npos);
  // The order's own code is its trade number: the service's notice names this order.
  EXPECT_NE(order.find("&out_trade_no=\"ZV-77\"&"), std::string::npos) << order;
  const std::string tradeNo = PayViewController::generateTradeNO();
  EXPECT_EQ(tradeNo.size(), 15u);
  EXPECT_EQ(tradeNo.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  EXPECT_NE(PayViewController::generateTradeNO(), PayViewController::generateTradeNO());

  driver_.wait(0.6);
  ASSERT_TRUE(server_.waitForRequests("608", 1));
  waitFor([] { return ui::UiTestDriver::visibleAlert() != nullptr; });
  EXPECT_EQ(alertMessage(), "提示|订单尚未支付");
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_TRUE(onScreen(screen));
  EXPECT_TRUE(screen->paymentHanded());

  // The order is with the client: leaving cancels nothing, the server settles it.
  screen->backButtonClick(nullptr);
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_FALSE(onScreen(screen));
  driver_.wait(1);
  EXPECT_TRUE(server_.requests("604").empty());
}

TEST_F(PayViewControllerTest, LeavingAsksFirstAndCancelsTheOrder) {
  auto screen = openWithProduct();
  // The swipe does nothing; the back button asks.
  screen->backTolastPage(nullptr);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  screen->backButtonClick(nullptr);
  EXPECT_EQ(alertMessage(), "提示|返回之后您的订单将会自动取消");
  EXPECT_TRUE(driver_.pressAlertButton("我要购买"));
  EXPECT_TRUE(onScreen(screen));
  driver_.wait(1);
  EXPECT_TRUE(server_.requests("604").empty());

  screen->backButtonClick(nullptr);
  EXPECT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_FALSE(onScreen(screen));
  ASSERT_TRUE(server_.waitForRequests("604", 1));
  EXPECT_EQ(server_.requests("604")[0].param("orderCode"), "ZV-77");
}

}  // namespace pay_view_controller_test
