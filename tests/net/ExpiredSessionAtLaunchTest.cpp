// A session the servers no longer know, met by the launched program: at its start (the home kept
// a session of the stand-ins' earlier state), and when the chat server refuses the token. Each
// time the user is asked once to sign in again, and "确定" leads to the introduction.

#include <atomic>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/screen/IntroduceViewController.h"
#include "app/TempData.h"
#include "base/UserDefaults.h"
#include "net/NetManager.h"
#include "serving/AccountBook.h"
#include "serving/AppRequest.h"
#include "serving/ChatFaults.h"
#include "serving/RequestTable.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"

namespace expired_session_at_launch_test {

namespace {

using test::LaunchedApp;

// What the stand-ins answer to "141".
constexpr const char* kServerMessage = "您的登录已过期，请重新登录";

// The alert is up once, with the server's message; its button signs out to the introduction,
// and no second alert follows.
void expectOneAlertThenTheIntroduction(LaunchedApp& app) {
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; })) << "nothing asked to sign in";
  ui::AlertView* alert = LaunchedApp::alert();
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), kServerMessage);
  EXPECT_EQ(alert->tag(), NetManager::kExpiredSessionAlertTag);
  // Whatever else meets the expired session meanwhile (the chat's reconnects, the pulls) asks
  // no second time.
  app.wait(30);
  EXPECT_EQ(LaunchedApp::alert(), alert);

  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
  EXPECT_NE(app.frontmostAs<IntroduceViewController>(), nullptr);
  EXPECT_FALSE(TempData::sharedInstance().isHaveLogin());
  EXPECT_FALSE(base::UserDefaults::standard().stringForKey("MyToken").has_value());
  app.wait(30);
  EXPECT_EQ(LaunchedApp::alert(), nullptr) << "asked again: " << LaunchedApp::alert()->message();
  EXPECT_NE(app.frontmostAs<IntroduceViewController>(), nullptr);
}

TEST(ExpiredSessionAtLaunchTest, AHomeWithAnUnknownSessionAsksOnceToSignInAgain) {
  LaunchedApp::Options options;
  options.sessionKnown = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  expectOneAlertThenTheIntroduction(app);
}

TEST(ExpiredSessionAtLaunchTest, TheChatServerRefusingTheTokenAsksOnceToSignInAgain) {
  // The session ends on the servers while the program reconnects its chat, right after it got
  // the chat server's address: the chat server is the first and only one to refuse it.
  serving::ChatFaults faults(1);
  auto endAtNextAddress = std::make_shared<std::atomic<bool>>(false);
  LaunchedApp::Options options;
  options.beforeLaunch = [&faults, endAtNextAddress](serving::StandInServers& servers) {
    servers.chat().setFaults(&faults);
    serving::AccountBook& accounts = servers.accounts();
    const std::string address = "127.0.0.1:" + std::to_string(servers.chat().port());
    const std::string domain = "@" + servers.chat().domain();
    servers.app().table().add(
        "116", serving::RequestTable::Access::Session,
        [&accounts, address, domain, endAtNextAddress](const serving::AppRequest& request, const std::string&) {
          if (endAtNextAddress->exchange(false))
            accounts.endSession(request.envelope.value("token", std::string()));
          return serving::RequestTable::ok(base::Json{{"address", address}, {"name", domain}});
        });
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_EQ(LaunchedApp::alert(), nullptr);

  // The chat server drops the connection; the program asks for the address again and signs in.
  endAtNextAddress->store(true);
  faults.arm(app.user().userId, serving::ChatFault::RefuseSignIn);
  app.servers().chat().strikeNow(app.user().userId);
  expectOneAlertThenTheIntroduction(app);
}

// The unread count the messages tab shows on the row of that name, "" when it shows none.
std::string rowCount(const std::string& name) {
  const auto texts = LaunchedApp::visibleTexts();
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] != name) continue;
    // The row's message, its time, then its count.
    for (size_t j = i + 1; j < texts.size() && j <= i + 3; ++j)
      if (!texts[j].empty() && texts[j].find_first_not_of("0123456789") == std::string::npos) return texts[j];
    return "";
  }
  return "";
}

// The same, the list turned from its top a part of the screen at a time until the row shows with
// its count: the list is longer than the screen.
std::string rowCountInTheList(LaunchedApp& app, const std::string& name) {
  const ui::Point middle{160, 300};
  app.wheel(middle, 0, -10000);
  app.wait(0.5);
  for (int turn = 0; turn < 8; ++turn) {
    if (std::string count = rowCount(name); !count.empty()) return count;
    app.wheel(middle, 0, 250);
    app.wait(0.5);
  }
  return rowCount(name);
}

// A home kept from an earlier run of the servers, whose session they no longer know: signed in
// again through the screens, its first tab loads anew, and the messages it holds already count
// once.
TEST(ExpiredSessionAtLaunchTest, AKeptHomeSignedInAgainShowsItsTabsAsBefore) {
  {
    LaunchedApp first;
    ASSERT_TRUE(first.launched());
    ASSERT_TRUE(first.selectTab(3));
    // The team assistant's welcome comes from the chat server a moment after the sign-in; the
    // list refreshes at most once a second.
    ASSERT_TRUE(first.waitUntil([&] {
      first.wait(1.5);
      return rowCountInTheList(first, "组队助手") == "1";
    })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
    ASSERT_EQ(rowCountInTheList(first, "北辰"), "1");
    ASSERT_TRUE(first.selectTab(0));
  }
  LaunchedApp::Options options;
  options.sessionKnown = false;
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::alert() != nullptr; })) << "nothing asked to sign in";
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(app.signInThroughTheScreens());
  app.closeActivityPopUp();
  EXPECT_FALSE(LaunchedApp::showsText("加载失败，轻触屏幕重新加载"));
  EXPECT_TRUE(LaunchedApp::showsText("凌晨开黑，五排缺两个"))
      << "the first tab shows no teams; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
  ASSERT_TRUE(app.selectTab(3));
  EXPECT_TRUE(app.waitUntil([&] {
    app.wait(1.5);
    return rowCountInTheList(app, "组队助手") == "1";
  })) << ::testing::PrintToString(LaunchedApp::visibleTexts());
  EXPECT_EQ(rowCountInTheList(app, "北辰"), "1");
}

}  // namespace

}  // namespace expired_session_at_launch_test
