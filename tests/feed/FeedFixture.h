#pragma once
// A signed-in user with his store, the fake application server and a window with a navigation
// stack, for the feed bases and the friend-circle screen.

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/RequestTaskService.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace ui {
class TableView;
}

class FeedTest : public ::testing::Test {
 public:
  static constexpr const char* kMe = "10001";

 protected:
  static constexpr const char* kToken = "tok-5f3a9c1e7b";

  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    server_.setFallback(serving::ScriptedAppServer::Answer::entity(nullptr, "1"));
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    base::Folders::ensure(base::Folders::documents());
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    root_ = std::make_shared<ui::ViewController>();
    navigation_ = std::make_shared<ui::NavigationController>(root_);
    window_ = std::make_shared<ui::Window>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    driver_.finishTransitions();
  }

  void TearDown() override {
    // Requests still in flight are cancelled as leaving the screens would: their answers must
    // not reach screens whose window is gone.
    for (const char* owner : {"CircleHeadViewController", "FeedScreen", "FeedView"})
      RequestTaskService::singleton().clearRequest(owner);
    base::NotificationCenter::defaultCenter().removeObserversWithoutOwner();
    window_->setHidden(true);
    base::drainAllLoops();
  }

  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
  }

  // The parameters of every request of the code, in order.
  std::vector<base::Json> sent(const std::string& code) const {
    std::vector<base::Json> params;
    for (const auto& request : server_.requests(code)) params.push_back(request.params());
    return params;
  }

  // Lets the answers that arrived reach the main queue and everything they queued run.
  static bool until(const std::function<bool()>& condition) { return test::pumpMainUntil(condition); }

  // Where a post row's parts sit once the table shows it (scrolled to the top): the room between
  // its text and what follows it (the pictures or the time row), and from its menu button's
  // bottom to the row's end as the table's delegate measures the row.
  struct PostRoom {
    double underText = 0;
    double underMenu = 0;
  };
  static PostRoom roomOfPost(ui::TableView& table, int64_t row);

  // Every label text under the view, depth first.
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

  test::FakeAppServer server_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> navigation_;
  std::shared_ptr<ui::Window> window_;
  ui::UiTestDriver driver_;
};
