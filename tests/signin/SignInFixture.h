#pragma once
// The program launched on the fake application server with nobody signed in, the introduction
// presented over the tab bar; helpers to reach the sign-in and registration screens through it,
// type into fields and wait for answers.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/screen/IntroduceViewController.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/TextField.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

class SignInTest : public ::testing::Test {
 protected:
  using Answer = test::FakeAppServer::Answer;

  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey("MyUserId");
    defaults.removeObjectForKey("MyToken");
    // The requests sent are read off the debug console's request lines.
    base::log::setLevel(base::log::Level::Debug);
    base::log::setCapture(true);
    app_ = std::make_shared<AppDelegate>();
    driver_.launch(app_);
    driver_.finishTransitions();
    base::drainAllLoops();
    base::log::takeCaptured();
  }

  void TearDown() override {
    base::drainAllLoops();
    base::log::setCapture(false);
    base::log::setLevel(level_);
    while (ui::AlertView::visibleAlert()) ui::AlertView::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    if (app_ && app_->window) app_->window->resignVisible();
    app_.reset();
    ui::Application::shared().resetForTesting();
    Custom_tabbar::resetForTesting();
    DataStoreManager::tearDownDataBase();
    base::drainAllLoops();
  }

  // The stack presented over the tab bar (the introduction's).
  ui::NavigationController* stack() const {
    return dynamic_cast<ui::NavigationController*>(Custom_tabbar::showTabBar().presentedViewController());
  }

  // Pushes a screen onto the introduction's stack, as its buttons do.
  template <typename Screen>
  std::shared_ptr<Screen> open() {
    auto screen = std::make_shared<Screen>();
    stack()->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }

  // Types as the keyboard does: each character asks the field's delegate.
  static void type(ui::TextField& field, const std::string& text) {
    field.becomeFirstResponder();
    field.setSelectedRange({field.text().size(), 0});
    for (const char c : text) field.insertText(std::string(1, c));
  }

  static std::string alertMessage() {
    auto* alert = ui::AlertView::visibleAlert();
    return alert ? alert->title() + "/" + alert->message() + "/" + alert->buttonTitleAtIndex(0) : std::string();
  }
  void closeAlert() {
    while (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    driver_.wait(0.5);
  }

  bool waitFor(const std::function<bool()>& condition) { return test::pumpMainUntil(condition); }

  // The request codes written to the console since the last call, in order.
  static std::vector<std::string> sentCodes() {
    static const std::string marker = "**********请求接口:";
    std::vector<std::string> codes;
    const std::string log = base::log::takeCaptured();
    for (size_t at = log.find(marker); at != std::string::npos; at = log.find(marker, at + 1)) {
      const size_t start = at + marker.size();
      const size_t end = log.find_first_of("\n\\", start);
      codes.push_back(log.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return codes;
  }

  test::FakeAppServer server_;
  std::shared_ptr<AppDelegate> app_;
  ui::UiTestDriver driver_;
  const base::log::Level level_ = base::log::level();
};
