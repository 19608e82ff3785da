#pragma once
// A signed-in user on the fake application server with his database open, a window with a
// navigation stack, and helpers to plant subscribed accounts and articles in the store the way
// the channel news pull stores them: the fixture of the public-account tests.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Json.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "support/FakeAppServer.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "support/ui/SignedInScreenTest.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/UiTestDriver.h"
#include "ui/View.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace accounts_fixture {

using Json = base::Json;
using Answer = test::FakeAppServer::Answer;

inline constexpr const char* kMe = "10001";
inline constexpr const char* kToken = "tok-5a1c";
inline constexpr const char* kChannelsRow = "sys00000200";

class AccountsTest : public test::SignedInScreenTest {
 protected:
  AccountsTest() : SignedInScreenTest(kMe, kToken) {}

  void SetUp() override {
    SignedInScreenTest::SetUp();
    useScreenSize({320, 568});
    DataStoreManager::setDefaultDataBase(kMe, "LocalStore");
    base::NotificationCenter::defaultCenter().addObserver(this, "updatechannel", nullptr,
                                                          [this](const base::Notification& note) {
                                                            posted_.push_back({"updatechannel", note.userInfo});
                                                          });
    base::NotificationCenter::defaultCenter().addObserver(
        this, "RssChannel_ToChannelMsgViewController", nullptr,
        [this](const base::Notification& note) { posted_.push_back({"toChannel", note.userInfo}); });
    base::NotificationCenter::defaultCenter().addObserver(
        this, "NewDingYue", nullptr, [this](const base::Notification&) { posted_.push_back({"NewDingYue", nullptr}); });
  }

  void TearDown() override {
    closeScreens();
    base::NotificationCenter::defaultCenter().removeObserver(this);
    base::drainAllLoops();
    DataStoreManager::tearDownDataBase();
    SignedInScreenTest::TearDown();
  }

  template <class Screen>
  std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen) {
    if (!window_) show();
    navigation_->pushViewController(screen, false);
    driver_.finishTransitions();
    window_->layoutIfNeeded();
    return screen;
  }
  template <class Screen>
  Screen* topAs() const { return dynamic_cast<Screen*>(top()); }

  // Waits until a request sent after everything sent so far has made its round trip.
  void settle() {
    // Every request answered, in whatever order the server took them.
    ASSERT_TRUE(test::answerEveryRequest());
    base::drainAllLoops();
    if (window_) window_->layoutIfNeeded();
  }

  // A subscribed account with its latest article as the news pull stores it, and its articles.
  static void subscribe(const std::string& id, const std::string& name, const std::string& title,
                        const std::string& releaseTime, const std::string& unread = "1") {
    bool done = false;
    DataStoreManager::saveChannelInfo(Json{{"id", id},
                                           {"name", name},
                                           {"img", "img-" + id},
                                           {"title", title},
                                           {"releaseTime", releaseTime},
                                           {"chlInfoCount", unread}},
                                      [&](bool, std::string) { done = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  }
  static void article(const Json& item) {
    bool done = false;
    DataStoreManager::saveChannelDetails(item, [&](bool, std::string, bool) { done = true; });
    ASSERT_TRUE(test::pumpMainUntil([&] { return done; }));
  }
  static std::string channelsRowPayload() {
    const auto row = store::findFirst(store::kThumbMsgs, store::same("sender", kChannelsRow));
    return row ? row->text("payLoad") : std::string("<none>");
  }

  // All label texts under a view, in tree order.
  static void texts(const ui::View& view, std::vector<std::string>& out) {
    if (auto* label = dynamic_cast<const ui::Label*>(&view); label && !label->isHidden()) out.push_back(label->text());
    for (const auto& sub : view.subviews())
      if (!sub->isHidden()) texts(*sub, out);
  }
  std::vector<std::string> windowTexts() const {
    std::vector<std::string> out;
    for (auto* window : ui::Window::windows())
      if (!window->isHidden()) texts(*window, out);
    return out;
  }
  bool showsText(const std::string& text) const {
    for (const auto& shown : windowTexts())
      if (shown == text) return true;
    return false;
  }

  struct Posted {
    std::string name;
    Json userInfo;
  };
  std::vector<Posted> posted_;
};

}  // namespace accounts_fixture
