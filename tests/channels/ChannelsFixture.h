#pragma once
// A signed-in user on the fake application server with a game character selected, the channel
// screens registered with the channel factory, and a window with a navigation stack for the
// screen under test: the fixture of the channel list, search, content and list screen tests.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/ChannelGuideView.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/RequestForResultManager.h"
#include "render/Snapshot.h"
#include "sdk/Analytics.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "wiring/ChannelScreenMakers.h"

namespace channels_fixture {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-7c1d0e5a93";

class ChannelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    // The one-time guide would lie over the list.
    defaults.setBool(ChannelGuideView::kGuideChannelKey, true);
    ChannelScreenMakers::registerAll();
    sdk::Analytics::shared().clear();
  }

  void TearDown() override {
    // Toasts under way keep their views alive until they are up.
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    navigation_.reset();
    window_.reset();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    TempData::sharedInstance().setCharacterInfo(nullptr);
    GameCommon::removeDefaultsInfo(GameCommon::selectedCharacterKey());
    auto& defaults = base::UserDefaults::standard();
    defaults.removeObjectForKey(ChannelGuideView::kGuideChannelKey);
    sdk::Analytics::shared().clear();
    base::drainAllLoops();
    unsetenv("ZORVI_APP_SERVER");
  }

  static Json character(const std::string& gameId) {
    return Json{{"id", "c" + gameId}, {"gameid", gameId}, {"name", "角色"}};
  }
  static void select(const std::string& gameId) {
    TempData::sharedInstance().setCharacterInfo(base::makeJsonRef(character(gameId)));
  }

  // The root screen shown on a stack in a window.
  void show(std::shared_ptr<ui::ViewController> root) {
    window_ = std::make_shared<ui::Window>();
    navigation_ = std::make_shared<ui::NavigationController>(std::move(root));
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    driver_.finishTransitions();
  }
  ui::ViewController* top() const { return navigation_->viewControllers().back().get(); }
  size_t depth() const { return navigation_->viewControllers().size(); }

  // Waits until every request sent so far has been answered and handled on the main queue.
  void settle() {
    ASSERT_TRUE(test::answerEveryRequest());
    base::drainAllLoops();
    if (window_) window_->layoutIfNeeded();
  }

  // The "params" of each request of the code, in order.
  std::vector<Json> sent(const std::string& code) const {
    std::vector<Json> params;
    for (const auto& request : server_.requests(code)) params.push_back(request.params());
    return params;
  }

  // Saves a picture of the window: under $ZORVI_SNAPSHOTS when set, else in the test's home.
  void snapshot(const std::string& name) {
    window_->layoutIfNeeded();
    const char* folder = std::getenv("ZORVI_SNAPSHOTS");
    const std::filesystem::path path =
        (folder ? std::filesystem::path(folder) : test::temporaryHome() / "snapshots") / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(render::writePng(*window_->layer(), path));
  }

  // The message of the alert on screen ("" for none), left up.
  static std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    return alert ? alert->message() : "";
  }

  // The text of the alert on screen ("" for none), dismissed.
  std::string takeAlert() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    if (!alert) return "";
    const std::string text = alert->title() + "|" + alert->message();
    alert->dismissWithClickedButtonIndex(0, false);
    return text;
  }

  test::FakeAppServer server_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

}  // namespace channels_fixture
