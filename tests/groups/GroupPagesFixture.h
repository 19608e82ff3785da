#pragma once
// A signed-in user, the fake application server and a window with a navigation stack, for the
// group pages' tests: the stack holds a root screen and a second one, and the page is pushed over
// them, so that pops to either can be seen.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace group_pages {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-5f3a9c1e7b";

class GroupPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    server_.setFallback(Answer::entity(nullptr, "1"));
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
  }

  void TearDown() override {
    if (window_) window_->setHidden(true);
    window_.reset();
    stack_.reset();
    base::drainAllLoops();
  }

  // Root, a second screen, then the page.
  void show(std::shared_ptr<ui::ViewController> page) {
    root_ = std::make_shared<ui::ViewController>();
    second_ = std::make_shared<ui::ViewController>();
    stack_ = std::make_shared<ui::NavigationController>(root_);
    // The app's stacks draw their own top bars.
    stack_->setNavigationBarHidden(true);
    stack_->pushViewController(second_, false);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(stack_);
    window_->makeKeyAndVisible();
    stack_->pushViewController(std::move(page), false);
    driver_.finishTransitions();
  }

  ui::ViewController* top() const {
    return stack_->viewControllers().empty() ? nullptr : stack_->viewControllers().back().get();
  }

  // Every label text under the view, depth first.
  static std::vector<std::string> texts(const ui::View& view) {
    std::vector<std::string> out;
    collect(view, out);
    return out;
  }
  static bool shows(const ui::View& view, const std::string& text) {
    const auto all = texts(view);
    return std::find(all.begin(), all.end(), text) != all.end();
  }

  test::FakeAppServer server_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::ViewController> second_;
  std::shared_ptr<ui::NavigationController> stack_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;

 private:
  static void collect(const ui::View& view, std::vector<std::string>& out) {
    if (view.isHidden()) return;
    if (const auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->text().empty())
      out.push_back(label->text());
    for (const auto& child : view.subviews()) collect(*child, out);
  }
};

}  // namespace group_pages
