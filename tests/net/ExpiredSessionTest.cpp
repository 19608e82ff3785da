#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/screen/IntroduceViewController.h"
#include "net/GatewayFixture.h"
#include "net/NetManager.h"
#include "net/RequestCode.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace expired_session_test {

using base::Json;
using Answer = test::FakeAppServer::Answer;

namespace {

// The app's tab bar in a window, five stacks, the third selected with a screen pushed on it.
class ExpiredSessionTest : public GatewayTest {
 protected:
  void SetUp() override {
    GatewayTest::SetUp();
    auto& tabBar = Custom_tabbar::showTabBar();
    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    for (int i = 0; i < 5; ++i) {
      stacks_.push_back(std::make_shared<ui::NavigationController>(
          std::make_shared<ui::ViewController>()));
      tabs.push_back(stacks_.back());
    }
    tabBar.setViewControllers(tabs);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(tabBar.shared_from_this());
    window_->makeKeyAndVisible();
    tabBar.when_tabbar_is_selected(2);
    stacks_[2]->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver_.finishTransitions();
  }

  std::shared_ptr<ui::Window> window_;
  std::vector<std::shared_ptr<ui::NavigationController>> stacks_;
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(ExpiredSessionTest, TwoExpiredAnswersAskTwiceShowOneAlertAndItsButtonSignsOut) {
  // Both answers are held until both requests are out.
  auto bothAsked = std::make_shared<test::AnswerGate>();
  server_.answerOnce("201", Answer::expiredSession(100001).heldBy(bothAsked));
  server_.answerOnce("201", Answer::expiredSession(" 100001\n").heldBy(bothAsked));
  server_.answer("141", Answer::entity("您的账号已在其他设备登录"));
  auto first = std::make_shared<Outcome>();
  auto second = std::make_shared<Outcome>();
  for (const auto& outcome : {first, second})
    RequestForResultManager::singleton().requestResult(Json::object(), RequestCode::kUserRecord,
                                                       recordSuccess(outcome),
                                                       recordFailure(outcome));
  ASSERT_TRUE(server_.waitForRequests("201", 2));
  bothAsked->open();
  ASSERT_TRUE(server_.waitForRequests("141", 2));
  ASSERT_TRUE(test::pumpMainUntil([&] {
    return first->calls && second->calls && ui::UiTestDriver::visibleAlert() != nullptr;
  }));
  ASSERT_TRUE(test::answerEveryRequest());  // both "141" answers

  // Both callers still get their failure; "141" carries the token only in its params.
  for (const auto& outcome : {first, second}) {
    EXPECT_FALSE(outcome->succeeded);
    EXPECT_EQ(GameCommon::getNewStringWithId(outcome->value["failErrorCode"]), "100001");
  }
  for (const auto& request : server_.requests("141")) {
    EXPECT_EQ(request.envelope["params"], (Json{{"token", kToken}}));
    EXPECT_FALSE(request.envelope.contains("token"));
  }

  ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "您的账号已在其他设备登录");
  EXPECT_EQ(alert, NetManager::singleton().alertView().get());

  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  driver_.finishTransitions();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr) << "a second alert came up";
  auto& defaults = base::UserDefaults::standard();
  EXPECT_FALSE(defaults.hasKey("MyToken"));
  EXPECT_FALSE(defaults.hasKey("MyUserId"));

  auto& tabBar = Custom_tabbar::showTabBar();
  auto* presented = dynamic_cast<ui::NavigationController*>(tabBar.presentedViewController());
  ASSERT_NE(presented, nullptr);
  ASSERT_FALSE(presented->viewControllers().empty());
  EXPECT_NE(dynamic_cast<IntroduceViewController*>(presented->viewControllers().front().get()),
            nullptr);
  EXPECT_EQ(tabBar.selectedIndex(), 0);
  EXPECT_EQ(stacks_[2]->viewControllers().size(), 1u);
}

TEST_F(ExpiredSessionTest, OnlyASignedInUserIsAskedAndTheMessageRequestNeverAsksAgain) {
  // Nobody signed in: an ordinary failure.
  base::UserDefaults::standard().removeObjectForKey("MyUserId");
  server_.answer("201", Answer::expiredSession());
  auto outcome = send(RequestCode::kUserRecord);
  EXPECT_FALSE(outcome->succeeded);
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_TRUE(server_.requests("141").empty());

  // "141" answered with the expired code itself, and "141" failing: nothing shown, no loop.
  base::UserDefaults::standard().setString("MyUserId", kUser);
  server_.answer("141", Answer::expiredSession());
  send(RequestCode::kUserRecord);
  ASSERT_TRUE(server_.waitForRequests("141", 1));
  ASSERT_TRUE(test::answerEveryRequest());
  EXPECT_EQ(server_.requests("141").size(), 1u);
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_TRUE(base::UserDefaults::standard().hasKey("MyToken"));
}

}  // namespace expired_session_test
