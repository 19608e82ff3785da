/*
 * Gives each test a running fake server, a stored user id and token, an open store and a visible,
 * laid out window. Tests put their views into the window, drive them through the driver, then read
 * back the requests the server got or the texts the labels show. User defaults, the environment
 * and the notification center belong to the whole process, so what a test writes there can outlast
 * it.
 */
#pragma once
// A signed-in user with his store, the fake application server and a window, for the teammate
// profile views.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Label.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace profile_fixture {

using base::Json;

class ProfileTest : public ::testing::Test {
 public:
  static constexpr const char* kMe = "10001";

 protected:
  void SetUp() override {
    // The server is a member and already has its address here. The variable is set before anything
    // else in the set-up could look it up.
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    server_.setFallback(serving::ScriptedAppServer::Answer::entity(nullptr, "1"));
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", "tok-8d21e0c4");
    base::Folders::ensure(base::Folders::documents());
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(std::make_shared<ui::ViewController>());
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
  }

  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserversWithoutOwner();
    window_->setHidden(true);
    // Runs after the window is hidden but before the members are destroyed, so work still queued
    // finds the server and window alive and doesn't spill into the next test.
    base::drainAllLoops();
  }

  // The parameters of every request of the code, in order.
  std::vector<Json> sent(const std::string& code) const {
    std::vector<Json> params;
    for (const auto& request : server_.requests(code)) params.push_back(request.params());
    return params;
  }

  static bool until(const std::function<bool()>& condition) { return test::pumpMainUntil(condition); }

  // Walks the tree depth first, a parent before its children. It collects text() only, so
  // attributed texts are missed, while hidden labels are included.
  static void labelTexts(const ui::View& view, std::vector<std::string>& texts) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) texts.push_back(label->text());
    for (const auto& child : view.subviews()) labelTexts(*child, texts);
  }
  static bool showsText(const ui::View& view, const std::string& text) {
    std::vector<std::string> texts;
    labelTexts(view, texts);
    for (const auto& t : texts)
      if (t == text) return true;
    return false;
  }

  // Members are destroyed in reverse order, so the window reference is released before the server.
  test::FakeAppServer server_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;
};

}  // namespace profile_fixture
