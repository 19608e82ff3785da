#pragma once
// The signed-in user 10001 on a 320-point screen, his database, the fake application server and
// a window whose navigation stack the user page is pushed onto; with helpers that script the
// page's two requests and read what the page shows.

#include <cstdlib>
#include <map>
#include <mutex>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/screen/LeastScreenController.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "net/UserShipTypeChangManager.h"
#include "profile/page/NewUserInfoController.h"
#include "store/DataStoreManager.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

class UserPageTest : public ::testing::Test {
 protected:
  using Json = base::Json;
  using Answer = test::FakeAppServer::Answer;
  static constexpr const char* kMe = "10001";
  static constexpr const char* kOther = "20002";
  static constexpr const char* kToken = "tok-5f3a9c1e7b";

  void SetUp() override {
    setenv("ZORVI_APP_SERVER", server_.baseUrl().c_str(), 1);
    auto& defaults = base::UserDefaults::standard();
    defaults.setString("MyUserId", kMe);
    defaults.setString("MyToken", kToken);
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    ui::Screen::main().setSize({320, 568});
    server_.answer("778", Answer::entity(Json{{"channelList", Json::array()}, {"channelCount", 0}}));
    // The server knows the users the case archived, as they were archived.
    server_.answerWith("201", [this](const test::FakeAppServer::Request& request) {
      std::lock_guard lock(pagesMutex_);
      const auto found = pages_.find(request.param("userid"));
      return found == pages_.end() ? Answer::entity("用户不存在", "1") : Answer::entity(found->second);
    });
    window_ = std::make_shared<ui::Window>();
    root_ = std::make_shared<LeastScreenController>("根");
    navigation_ = std::make_shared<ui::NavigationController>(root_);
    // The app's stacks draw their own top bars.
    navigation_->setNavigationBarHidden(true);
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
    driver_.finishTransitions();
  }

  void TearDown() override {
    base::NotificationCenter::defaultCenter().removeObserver(this);
    navigation_.reset();
    window_.reset();
    root_.reset();
    base::drainAllLoops();
  }

  // A whole "201" entity for the user.
  static Json info(const std::string& userId, const std::string& nickname, Json user = Json::object(),
                   const std::string& shiptype = "") {
    user["userid"] = userId;
    user["nickname"] = nickname;
    if (!user.contains("gender")) user["gender"] = "0";
    return Json{{"user", user},          {"characters", Json::array()}, {"title", Json::array()},
                {"latestDynamicMsg", Json::object()}, {"gameids", ""},       {"shiptype", shiptype},
                {"zannum", "3"},         {"fansnum", "9"},             {"groupList", Json::array()},
                {"groupNum", "0"},       {"titleObj", Json::object()}};
  }

  void archive(const std::string& userId, const Json& page) {
    UserShipTypeChangManager::sharedUserShipTypeChangManager().saveUserInfo(userId, page);
    std::lock_guard lock(pagesMutex_);
    pages_[userId] = page;
  }
  static Json archived(const std::string& userId) {
    return UserShipTypeChangManager::sharedUserShipTypeChangManager().getUserInfo(userId);
  }

  // Pushes the page for the user; unless told not to, waits until the page has the server's
  // answer to its "201".
  std::shared_ptr<NewUserInfoController> open(const std::string& userId,
                                              const std::string& className = "OpenerController",
                                              bool waitForAnswer = true) {
    const size_t asked = server_.requests("201").size();
    auto page = std::make_shared<NewUserInfoController>();
    page->setUserId(userId);
    page->setClassName(className);
    navigation_->pushViewController(page, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    if (waitForAnswer) {
      EXPECT_TRUE(server_.waitForRequests("201", asked + 1));
      settle();
    }
    return page;
  }
  // Until the page's requests of the code (at least `count`) were answered and the main queue
  // handled the answers.
  void waitFor(const std::string& code, size_t count = 1) {
    ASSERT_TRUE(server_.waitForRequests(code, count));
    settle();
  }
  void settle() { ASSERT_TRUE(test::answerEveryRequest()); }

  ui::ViewController* top() const { return navigation_->topViewController(); }

  std::mutex pagesMutex_;
  std::map<std::string, Json> pages_;
  test::FakeAppServer server_;
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::ViewController> root_;
  std::shared_ptr<ui::NavigationController> navigation_;
  ui::UiTestDriver driver_;
};
