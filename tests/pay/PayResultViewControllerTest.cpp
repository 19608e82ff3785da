// The result screen against the fake application server: it asks the order's state, shows the
// server's message and, for a paid order, takes the buy screens out from under it.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "pay/PayResultViewController.h"
#include "pay/PayViewController.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace pay_result_view_controller_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

class PayResultViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-pay");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    window_->resignVisible();
    base::drainAllLoops();
  }

  // Two buy screens on the stack, each with its product, as a purchase leaves them.
  void pushBuyScreens() {
    for (const char* goods : {"1001", "1002"}) {
      server_.answerOnce("601", Answer::entity({{"orderCode", std::string("ZV-") + goods}, {"name", "战绩解说"}}));
      auto buy = std::make_shared<PayViewController>();
      buy->setGoodsId(goods);
      navigation_->pushViewController(buy, false);
      driver_.finishTransitions();
      ASSERT_TRUE(test::pumpMainUntil([&] { return buy->payButton->isEnabled(); }));
    }
  }
  std::shared_ptr<PayResultViewController> openResult(const std::string& orderCode) {
    auto screen = std::make_shared<PayResultViewController>();
    screen->setOrderCode(orderCode);
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  size_t buyScreens() const {
    size_t count = 0;
    for (const auto& controller : navigation_->viewControllers())
      count += std::dynamic_pointer_cast<PayViewController>(controller) != nullptr;
    return count;
  }

  test::FakeAppServer server_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root_ = std::make_shared<ui::ViewController>();
  std::shared_ptr<ui::NavigationController> navigation_ = std::make_shared<ui::NavigationController>(root_);
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(PayResultViewControllerTest, APaidOrderShowsItsMessageAndGoingBackSkipsTheBuyScreens) {
  pushBuyScreens();
  ASSERT_EQ(buyScreens(), 2u);
  server_.answerOnce("608", Answer::entity({{"result", 1}, {"msg", "支付成功，解说将在24小时内送达"}}));
  auto screen = openResult("ZV-1002");
  EXPECT_EQ(screen->baseTitleLabel->text(), "支付结果");
  ASSERT_TRUE(server_.waitForRequests("608", 1));
  EXPECT_EQ(server_.requests("608")[0].param("orderCode"), "ZV-1002");
  ASSERT_TRUE(test::pumpMainUntil([&] { return !screen->label->text().empty(); }));

  EXPECT_EQ(screen->label->text(), "支付成功，解说将在24小时内送达");
  // Under the top bar, centred, no wider than the screen less 20 points.
  const double width = ui::Screen::main().size().width;
  const ui::Rect frame = screen->label->frame();
  EXPECT_DOUBLE_EQ(frame.origin.y, screen->startX + 20);
  EXPECT_GT(frame.size.width, 0);
  EXPECT_LE(frame.size.width, width - 20);
  EXPECT_NEAR(frame.origin.x + frame.size.width / 2, width / 2, 0.01);
  EXPECT_EQ(screen->label->numberOfLines(), 0);

  EXPECT_EQ(buyScreens(), 0u);
  EXPECT_EQ(navigation_->topViewController(), screen.get());
  navigation_->popViewController(false);
  driver_.finishTransitions();
  EXPECT_EQ(navigation_->topViewController(), root_.get());
}

TEST_F(PayResultViewControllerTest, AnUnpaidOrderKeepsTheBuyScreensAndAFailureShowsTheServersText) {
  struct Case {
    const char* name;
    Answer answer;
    std::string label;
    std::string toast;
  };
  const Case cases[] = {
      {"unpaid", Answer::entity({{"result", 0}, {"msg", "订单尚未支付"}}), "订单尚未支付", ""},
      {"failure", Answer::entity("订单不存在", "1"), "", "订单不存在"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pushBuyScreens();
    const size_t before = server_.requests("608").size();
    server_.answerOnce("608", c.answer);
    auto screen = openResult("ZV-1002");
    ASSERT_TRUE(server_.waitForRequests("608", before + 1));
    ASSERT_TRUE(test::pumpMainUntil([&] {
      return !screen->label->text().empty() || (screen->showLabel() && !screen->showLabel()->text().empty());
    }));
    EXPECT_EQ(screen->label->text(), c.label);
    EXPECT_EQ(screen->showLabel() ? screen->showLabel()->text() : "", c.toast);
    EXPECT_EQ(buyScreens(), 2u);
    navigation_->popToRootViewController(false);
    driver_.finishTransitions();
    driver_.wait(3);
  }
}

}  // namespace pay_result_view_controller_test
