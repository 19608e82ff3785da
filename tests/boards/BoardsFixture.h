/*
 * Points the process-wide services at local fakes, then lets a test push a screen on a live
 * navigation stack and look at what it drew and what it sent. SetUp and TearDown put in place and
 * take away the shared state: stored defaults, selected character, app delegate and database. The
 * static helpers change that same state, so their effect is not bound to one fixture object.
 * Waiting pumps the main loop: until waits for one condition, settle for a full round trip
 * followed by a drain.
 */
#pragma once
// A signed-in user with his store and a reachable network, the fake application server, the fake
// cloud upload host and a window with a navigation stack, for the board's screens.

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameListManager.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/NotificationCenter.h"
#include "base/PropertyList.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "net/RequestForResultManager.h"
#include "net/RequestTaskService.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/FakeUploadHost.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace boards_fixture {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

// SetUp signs in with this id and opens the database under it, and storeMe writes it over any
// userid the caller passed, so records and session agree.
inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-board-77";

class BoardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    setenv("ZORVI_UPLOAD_HOST", host_.url().c_str(), 1);
    // A request whose code has no prepared answer is refused with "1" instead of waiting for one.
    server_.setFallback(Answer::entity(nullptr, "1"));
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    base::Folders::ensure(base::Folders::documents());
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    app_.reach = io::Reachability::reachabilityForInternetConnection();
    app_.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
    // The delegate is a member lent by address, so TearDown sets the shared pointer back to null
    // before the fixture goes.
    AppDelegate::setShared(&app_);
    navigation_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    driver_.finishTransitions();
  }

  void TearDown() override {
    while (ui::UiTestDriver::visibleAlert()) ui::UiTestDriver::visibleAlert()->dismissWithClickedButtonIndex(0, false);
    // Requests are cleared by owner name; a screen that files its requests under another name
    // needs that name added here.
    for (const char* owner : {"MMoGirlView", "ZVMoGirlView", "SendMoGirlPhotoViewController", "MMoGirlViewH5Controller"})
      RequestTaskService::singleton().clearRequest(owner);
    TempData::sharedInstance().setCharacterInfo(nullptr);
    TempData::sharedInstance().gameid = "";
    AppDelegate::setShared(nullptr);
    window_->setHidden(true);
    navigation_.reset();
    // The drain comes before the database closes, because work already queued may still read or
    // write it.
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
  }

  // The selected character of the game.
  static Json character(const std::string& gameId) {
    return Json{{"id", "c" + gameId}, {"gameid", gameId}, {"name", "角色"}, {"simpleRealm", "艾欧尼亚"}};
  }
  static void select(const Json& characterDic) {
    // A null argument becomes a null pointer, which means no selection, not a reference to a JSON
    // null.
    TempData::sharedInstance().setCharacterInfo(characterDic.is_null() ? nullptr : base::makeJsonRef(characterDic));
  }
  // The stored team-support value of the game ("" stores none).
  static void teamSupport(const std::string& gameId, const std::string& value) {
    // The whole file is rewritten, so a call for one game drops the value of another: ("2", "1")
    // leaves just gameTeamSuppert_2 = "1".
    Json table = Json::object();
    if (!value.empty()) table["gameTeamSuppert_" + gameId] = value;
    base::plist::writeFile(base::Folders::documents() / "gameTeamSuppert_tq", table);
    GameListManager::singleton().resetForTesting();
  }
  // The signed-in user's stored record.
  static void storeMe(const Json& fields) {
    Json user = fields;
    user["userid"] = kMe;
    bool saved = false;
    // The save ends later and its callback sets a local by reference, hence the pump before
    // returning.
    DataStoreManager::newSaveAllUserWithUserManagerList(user, "unkonw", [&](bool, std::string) { saved = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return saved; }));
    UserManager::singleton().removeUserCacheInfo(kMe);
  }

  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    return screen;
  }
  ui::ViewController* top() const { return navigation_->topViewController(); }

  // The parameters of every request of the code, in order.
  std::vector<Json> sent(const std::string& code) const {
    std::vector<Json> params;
    for (const auto& request : server_.requests(code)) params.push_back(request.params());
    return params;
  }
  static bool until(const std::function<bool()>& condition) { return test::pumpMainUntil(condition); }
  // Waits until a request sent after everything sent so far has made its round trip.
  void settle() {
    // Success and failure both count as answered, since only the order of the round trip matters
    // here.
    server_.answer("9999", Answer::entity("ok"));
    bool answered = false;
    RequestForResultManager::singleton().requestResult(
        nullptr, nullptr, "9999", [&](const io::HttpOperationRef&, const Json&) { answered = true; },
        [&](const io::HttpOperationRef&, const Json&) { answered = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return answered; }));
    base::drainAllLoops();
  }
  // The message of the alert on screen, dismissed; "" when none.
  std::string alertMessage() {
    auto* alert = ui::UiTestDriver::visibleAlert();
    if (!alert) return {};
    // The text is copied first, because the alert may be gone once dismissed.
    const std::string message = alert->message();
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
    return message;
  }

  // Members are destroyed in reverse order, so both servers outlive the window, the screens and
  // the delegate.
  test::FakeAppServer server_;
  test::FakeUploadHost host_;
  AppDelegate app_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};

}  // namespace boards_fixture
