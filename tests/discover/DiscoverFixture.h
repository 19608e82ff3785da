#pragma once
// A signed-in user on the fake application server, the stand-in device located or not, and a
// window with a navigation stack on a 320-point screen: the fixture of the discover screens.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "device/LocationService.h"
#include "net/RequestForResultManager.h"
#include "render/Snapshot.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace discover_fixture {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-3b9e1d7c42";

class DiscoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    screenSize_ = ui::Screen::main().size();
    ui::Screen::main().setSize({320, 568});
    TempData::sharedInstance().setLat(0, 0);
  }

  void TearDown() override {
    // Toasts under way keep their views alive until they are up.
    driver_.wait(2);
    while (ui::UiTestDriver::visibleAlert())
      ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    navigation_.reset();
    window_.reset();
    TempData::sharedInstance().setCharacterInfo(nullptr);
    base::drainAllLoops();
    ui::Screen::main().setSize(screenSize_);
    unsetenv("ZORVI_APP_SERVER");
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
  // A screen pushed over a plain root.
  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    show(std::make_shared<ui::ViewController>());
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    return screen;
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

  // The title and message of the alert on screen ("" for none), dismissed.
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
  ui::Size screenSize_;
};

}  // namespace discover_fixture
