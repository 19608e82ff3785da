// The feedback form against the fake application server.

#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "device/DeviceInfo.h"
#include "render/Snapshot.h"
#include "settings/FeedBackViewController.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TextView.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace feed_back_view_controller_test {

namespace {

using base::Json;
using Answer = serving::ScriptedAppServer::Answer;

// Gives each test its own fake server, whose address is set before any screen can send, and a
// fixed machine model in place of the real one. A test opens the form, sets its text directly and
// taps the submit button; it then waits for request "139" at the server and, separately, pumps the
// main loop until the screen has reacted to the answer. The model and the stored phone number are
// shared by the process, so TearDown restores the one and removes the other.
class FeedBackViewControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    base::UserDefaults::standard().setString("MyUserId", "10001");
    base::UserDefaults::standard().setString("MyToken", "tok-fb");
    machine_ = device::DeviceInfo::shared().machineModel();
    device::DeviceInfo::shared().setMachineModel("iPhone5,1");
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    device::DeviceInfo::shared().setMachineModel(machine_);
    base::UserDefaults::standard().removeObjectForKey("MyPhoneNum");
    window_->resignVisible();
    // Runs what is still queued while the server and the screens exist; the fixture's members are
    // destroyed only after TearDown.
    base::drainAllLoops();
  }
  std::shared_ptr<FeedBackViewController> pushed() {
    auto screen = std::make_shared<FeedBackViewController>();
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }
  void type(FeedBackViewController& screen, const std::string& text) {
    screen.contentTextView()->setText(text);
  }

  test::FakeAppServer server_;
  std::string machine_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_ =
      std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
  ui::UiTestDriver driver_;
};

}  // namespace

TEST_F(FeedBackViewControllerTest, TheSubmitButtonsFaceKeepsRoundCornersAcrossItsWidth) {
  auto screen = pushed();
  const auto& button = *screen->okButton();
  // The face must be much wider than its corners, or the samples below could not tell fixed
  // corners from stretched ones.
  ASSERT_GT(button.bounds().width(), 250);
  const auto shot = render::renderToImage(*button.layer());
  const auto filled = [&](double x, double y) {
    // The image has two pixels to a point: the sample at (6, 1.5) reads pixel (12, 3).
    return shot->pixelColor(static_cast<int>(x * 2), static_cast<int>(y * 2)).alpha > 0.9;
  };
  // The face fills its width but for corners of a few points: a face stretched whole would
  // round its ends across most of its height.
  for (const double x : {6.0, button.bounds().width() - 7}) {
    EXPECT_TRUE(filled(x, 1.5)) << x;
    EXPECT_TRUE(filled(x, button.bounds().height() - 1.5)) << x;
  }
  // The left edge is filled at half height, so the clear pixel at (0, 0) checked next is a rounded
  // corner and not an empty margin.
  EXPECT_TRUE(filled(1.5, button.bounds().height() / 2));
  EXPECT_FALSE(filled(0.3, 0.3));
}

TEST_F(FeedBackViewControllerTest, BlankTextIsRefusedAndNothingIsSent) {
  auto screen = pushed();
  EXPECT_EQ(screen->baseTitleLabel->text(), "反馈");
  EXPECT_TRUE(screen->contentTextView()->isFirstResponder());
  for (const char* blank : {"", "   ", "\n \n"}) {
    type(*screen, blank);
    driver_.tap(*screen->okButton());
    auto* alert = ui::UiTestDriver::visibleAlert();
    ASSERT_NE(alert, nullptr) << blank;
    EXPECT_EQ(alert->message(), "请输入您的反馈意见，谢谢！");
    // The alert has to be closed before the next blank text is tried, so that each round sees an
    // alert of its own.
    ASSERT_TRUE(driver_.pressAlertButton("确定"));
  }
  // A request sent by mistake would need a moment to arrive; checking at once could miss it.
  driver_.wait(1);
  EXPECT_TRUE(server_.requests("139").empty());
}

TEST_F(FeedBackViewControllerTest, TheOpinionGoesWithTheDeviceAndWithoutANumberWhenNoneIsStored) {
  // The answer is queued before the tap, so it is ready when the request comes.
  server_.answerOnce("139", Answer::entity(""));
  auto screen = pushed();
  type(*screen, " 希望增加夜间模式 ");
  driver_.tap(*screen->okButton());
  ASSERT_TRUE(server_.waitForRequests("139", 1));
  const Json params = server_.requests("139")[0].params();
  // The outer spaces arrive as typed: trimming may decide whether the text is blank, but must not
  // change what is sent.
  EXPECT_EQ(params["msg"], " 希望增加夜间模式 ");
  // With no stored number the key is left out altogether, not sent empty.
  EXPECT_FALSE(params.contains("phoneNum"));
  EXPECT_EQ(params["detail"]["deviceString"], "iPhone5,1");
  EXPECT_EQ(params["detail"]["strModel"], "iPhone");
  EXPECT_EQ(params["detail"]["phoneVersion"], device::DeviceInfo::shared().systemVersion());
  EXPECT_EQ(params["detail"]["appinfo"], "Zorvi " + device::DeviceInfo::shared().appBuildVersion());
  // The request's arrival does not mean the answer was handled; the screen leaves the stack only
  // while the main loop runs.
  ASSERT_TRUE(test::pumpMainUntil([&] { return navigation_->topViewController() != screen.get(); }));
  EXPECT_EQ(FeedBackViewController::deviceString("iPhone5,2"), "iPhone 5");
  EXPECT_EQ(FeedBackViewController::deviceString("x86_64"), "Simulator");
}

TEST_F(FeedBackViewControllerTest, PresentedWithoutAStackItIsDismissedAndAFailureKeepsTheText) {
  base::UserDefaults::standard().setString("MyPhoneNum", "13800000001");
  auto root = std::make_shared<ui::ViewController>();
  // A plain root replaces the navigation stack, so the form has nothing to be popped from and
  // closing it must dismiss it.
  window_->setRootViewController(root);
  auto screen = std::make_shared<FeedBackViewController>();
  root->presentViewController(screen, false);
  driver_.finishTransitions();

  // A refusal with its own text: the form must show that text, keep the opinion for another try
  // and stay open.
  server_.answerOnce("139", Answer::entity("太频繁了", "1"));
  type(*screen, "闪退");
  driver_.tap(*screen->okButton());
  ASSERT_TRUE(server_.waitForRequests("139", 1));
  EXPECT_EQ(server_.requests("139")[0].param("phoneNum"), "13800000001");
  // The label may not exist until the answer is handled, so the pointer is tested before its text.
  ASSERT_TRUE(test::pumpMainUntil([&] { return screen->showLabel() && screen->showLabel()->text() == "太频繁了"; }));
  EXPECT_EQ(screen->contentTextView()->text(), "闪退");
  EXPECT_EQ(root->presentedViewController(), screen.get());

  screen->backButtonClick(nullptr);
  driver_.finishTransitions();
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

}  // namespace feed_back_view_controller_test
