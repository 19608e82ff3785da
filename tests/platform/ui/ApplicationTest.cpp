/*
 * Exercises the application object through its life cycle, outgoing and incoming addresses, push
 * registration and version queries. A recording delegate turns each callback into a line of text,
 * and the tests compare the whole log, so a missing, extra or misplaced callback fails them. The
 * tests work on the one shared application, so checks made before a handler or delegate is set
 * depend on none being left from an earlier test. Answers to push registration arrive only once
 * the run loops are drained.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/RunLoop.h"
#include "device/DeviceInfo.h"
#include "support/TestEnvironment.h"
#include "ui/Application.h"
#include "ui/UiTestDriver.h"

namespace application_test {

namespace {

using Log = std::vector<std::string>;

struct RecordingDelegate : ui::ApplicationDelegate {
  Log calls;
  base::Json launchOptions;
  std::vector<ui::ApplicationState> statesSeen;

  bool didFinishLaunching(ui::Application& app, const base::Json& options) override {
    launchOptions = options;
    note("launch", app);
    return true;
  }
  void didBecomeActive(ui::Application& app) override { note("active", app); }
  void willResignActive(ui::Application& app) override { note("resign", app); }
  void didEnterBackground(ui::Application& app) override { note("background", app); }
  void willEnterForeground(ui::Application& app) override { note("foreground", app); }
  void willTerminate(ui::Application& app) override { note("terminate", app); }
  bool openURL(ui::Application&, const std::string& url, const std::string& source,
               const base::Json&) override {
    calls.push_back("open " + url + " from " + source);
    // The match is case-sensitive, and the result matters beyond the log: openURLFromApplication
    // hands it back to its caller.
    return url.starts_with("zorvishijie:");
  }
  void didRegisterForRemoteNotifications(ui::Application&,
                                         const std::vector<uint8_t>& token) override {
    calls.push_back("token " + ui::Application::dataDescription(token));
  }
  void didFailToRegisterForRemoteNotifications(ui::Application&, const std::string& error) override {
    calls.push_back("failed " + error);
  }
  void didReceiveRemoteNotification(ui::Application& app, const base::Json& payload) override {
    // A payload without "params" is logged as "push " with nothing after it.
    calls.push_back("push " + payload.value("params", std::string()));
  }

  // Notes the state as it is during the callback, not after it. Pushes, addresses and registration
  // answers bypass this method, so calls can grow longer than statesSeen and the two do not pair
  // up by index.
  void note(const std::string& call, ui::Application& app) {
    calls.push_back(call);
    statesSeen.push_back(app.applicationState());
  }
};

TEST(ApplicationTest, LifeCycleRunsInThePlatformsOrder) {
  auto delegate = std::make_shared<RecordingDelegate>();
  ui::UiTestDriver driver;
  // The value of "params" is a string that happens to hold JSON, not a nested object, so it has to
  // reach the delegate unparsed.
  const base::Json options = {{ui::Application::kLaunchOptionsRemoteNotificationKey,
                               {{"params", "{\"type\":\"pigTeamMateCurrentMatch\"}"}}}};
  driver.launch(delegate, options);
  EXPECT_EQ(delegate->launchOptions, options);
  using S = ui::ApplicationState;
  auto& app = ui::Application::shared();
  EXPECT_EQ(app.applicationState(), S::Active);

  driver.enterBackground();
  EXPECT_EQ(app.applicationState(), S::Background);
  // Not active while it is opened from a push.
  app.receiveRemoteNotification({{"params", "x"}});
  driver.enterForeground();
  driver.enterForeground();  // already active: nothing
  app.terminate();
  EXPECT_EQ(delegate->calls, (Log{"launch", "active", "resign", "background", "push x",
                                  "foreground", "active", "terminate"}));
  // Callbacks named "will" see the state before the change: resign still sees Active, and
  // foreground sees Inactive rather than Background. Seven states stand against eight calls
  // because the push records none.
  EXPECT_EQ(delegate->statesSeen,
            (std::vector<S>{S::Inactive, S::Active, S::Active, S::Background, S::Inactive,
                            S::Active, S::Active}));
}

TEST(ApplicationTest, OpensOnlyWebAddressesOutward) {
  auto& app = ui::Application::shared();
  EXPECT_FALSE(app.openURL("https://example.com/"));  // no handler yet
  Log opened;
  app.setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    std::string url;
    bool opens;
  };
  // The scheme is matched without regard to case, yet the handler gets the address exactly as
  // written, capitals included. A bare "https:" with nothing behind it is refused like the other
  // schemes, and refused addresses never reach the handler.
  const std::vector<Case> cases = {
      {"http://zorvi.example/app", true},
      {"HTTPS://zorvi.example/update?v=2", true},
      {"tel:10086", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"zorvishijie://pay", false},
      {"https:", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(app.canOpenURL(c.url), c.opens);
    EXPECT_EQ(app.openURL(c.url), c.opens);
  }
  EXPECT_EQ(opened, (Log{"http://zorvi.example/app", "HTTPS://zorvi.example/update?v=2"}));
}

TEST(ApplicationTest, IncomingAddressesReachTheDelegate) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto& app = ui::Application::shared();
  EXPECT_FALSE(app.openURLFromApplication("zorvishijie://safepay"));  // no delegate
  app.setDelegate(delegate);
  EXPECT_TRUE(app.openURLFromApplication("zorvishijie://safepay", "com.pay.client"));
  // The delegate is asked about foreign schemes too; the false comes from its own prefix check.
  // With no source given, the log line ends in "from " and an empty name.
  EXPECT_FALSE(app.openURLFromApplication("other://x"));
  EXPECT_EQ(delegate->calls, (Log{"open zorvishijie://safepay from com.pay.client",
                                  "open other://x from "}));
}

TEST(ApplicationTest, PushRegistrationRecordsAndAnswersLater) {
  auto delegate = std::make_shared<RecordingDelegate>();
  auto& app = ui::Application::shared();
  app.setDelegate(delegate);
  ui::NotificationAction accept{"action", "接受", ui::NotificationAction::ActivationMode::Foreground,
                                true, true};
  // Leaves the remaining fields at their defaults, which the check for a non-destructive second
  // action relies on.
  ui::NotificationAction ignore{"action2", "忽略"};
  app.registerUserNotificationSettings(
      ui::NotificationTypes::Badge | ui::NotificationTypes::Sound | ui::NotificationTypes::Alert,
      {{"alert", {accept, ignore}}});
  // Six bytes, so the description shows one full group of four and a short group of two: <3f1c5a7e
  // 0012>.
  app.setRemoteNotificationToken({0x3f, 0x1c, 0x5a, 0x7e, 0x00, 0x12});
  app.registerForRemoteNotifications();
  EXPECT_TRUE(delegate->calls.empty());  // answered on the run loop
  base::drainAllLoops();
  EXPECT_EQ(delegate->calls, Log{"token <3f1c5a7e 0012>"});
  // The three flags are separate bits, and together they make 7.
  EXPECT_EQ(static_cast<unsigned>(app.registeredNotificationTypes()), 7u);
  ASSERT_EQ(app.registeredNotificationCategories().size(), 1u);
  EXPECT_TRUE(app.registeredNotificationCategories()[0].minimalActions[0].destructive);
  EXPECT_FALSE(app.registeredNotificationCategories()[0].minimalActions[1].destructive);

  // The token set above is still there, so this also shows that a set failure wins over it. Only
  // the last log entry is checked because the earlier token line stays in the log.
  app.setRemoteNotificationFailure("no entitlement");
  app.registerForRemoteNotifications();
  base::drainAllLoops();
  EXPECT_EQ(delegate->calls.back(), "failed no entitlement");
}

TEST(ApplicationTest, VersionsComeFromTheDevice) {
  auto& app = ui::Application::shared();
  EXPECT_EQ(app.systemVersion(), "8.0");
  EXPECT_EQ(app.systemVersionNumber(), 8.0);
  device::DeviceInfo::shared().setSystemVersion("7.1.2");
  // Only the first two parts of the version count: "7.1.2" becomes 7.1. The comparison is exact,
  // so the number must be the double nearest to 7.1, not a sum that is slightly off.
  EXPECT_EQ(app.systemVersionNumber(), 7.1);
  EXPECT_EQ(app.appBuildVersion(), device::DeviceInfo::shared().appBuildVersion());
  EXPECT_FALSE(app.appShortVersion().empty());
  app.setApplicationIconBadgeNumber(5);
  EXPECT_EQ(app.applicationIconBadgeNumber(), 5);
}

}  // namespace

}  // namespace application_test
