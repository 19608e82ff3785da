// Signing in through the screens of the launched program on the stand-ins: what a user signed in
// this way sees must be what a user whose home was signed in before the start sees.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serving/AccountBook.h"
#include "serving/AccountRequests.h"
#include "serving/StandInAppServer.h"
#include "serving/StandInServers.h"
#include "support/app/AppServerCall.h"
#include "signin/NewRegisterViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"

namespace sign_in_launched_test {

namespace {

using test::LaunchedApp;

LaunchedApp::Options signedOut() {
  LaunchedApp::Options options;
  options.signedIn = false;
  return options;
}

// The channel news the stand-ins hold for 晨风 (his subscribed public account) shows behind the
// messages tab's channels entry, without a restart.
TEST(SignInLaunchedTest, SigningInThroughTheScreensBringsTheChannelNews) {
  LaunchedApp app(signedOut());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.signInThroughTheScreens());
  app.closeActivityPopUp();
  ASSERT_TRUE(app.selectTab(3));
  // The list refreshes at most once a second.
  app.wait(1.5);
  EXPECT_TRUE(LaunchedApp::showsText("订阅游戏公众号"))
      << "no channels entry; on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
}

// A number that cannot be a mobile number of the chosen area is refused on the first page, and
// the stand-ins keep no account of it.
TEST(SignInLaunchedTest, RegistrationRefusesANumberThatIsNoMobileNumber) {
  LaunchedApp app(signedOut());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.turnIntroductionToItsLastPage());
  ASSERT_TRUE(app.tapText("注册"));
  auto* screen = app.frontmostAs<NewRegisterViewController>();
  ASSERT_NE(screen, nullptr);
  ASSERT_EQ(LaunchedApp::firstResponder(), screen->m_phoneNumText().get());
  ASSERT_TRUE(app.type("1380000000912"));
  ASSERT_TRUE(app.tap(*screen->step1Button()));
  ASSERT_NE(LaunchedApp::alert(), nullptr) << "the number was taken";
  EXPECT_EQ(LaunchedApp::alert()->message(), "请输入正确的手机号！");
  ASSERT_TRUE(app.tapText("确定"));
  EXPECT_FALSE(app.servers().accounts().find("1380000000912", "+86").has_value());
  EXPECT_EQ(screen->m_titleLabel()->text(), "验证手机");
  EXPECT_EQ(LaunchedApp::firstResponder(), nullptr);

  // Eleven digits of a mobile number go on to the code.
  ASSERT_TRUE(app.tap(*screen->m_phoneNumText()));
  for (int i = 0; i < 16; ++i) app.pressBackspace();
  ASSERT_TRUE(app.type("13900000019"));
  ASSERT_TRUE(app.tap(*screen->step1Button()));
  EXPECT_EQ(LaunchedApp::alert(), nullptr);
  EXPECT_TRUE(LaunchedApp::showsText("验证码已发送至手机号：139 0000 0019，请注意查收！"));
}

// Another client of the machine checks number after number as fast as it is let: the user's first
// page is answered in its turn, a little late, and goes on to the code, whether the user waits
// turn by turn or looks away far longer than that in one go.
TEST(SignInLaunchedTest, RegistrationsFirstPageGoesOnWhileAnotherClientChecksNumbers) {
  using serving::AccountRequests;
  struct Case {
    std::string name;
    std::vector<double> waits;
  };
  const std::vector<Case> cases = {
      {"turn by turn", {AccountRequests::kSecondsEachNumberCheck, AccountRequests::kSecondsEachNumberCheck}},
      {"in one wait past the request's time-out", {45}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LaunchedApp app(signedOut());
    ASSERT_TRUE(app.launched());
    ASSERT_TRUE(app.turnIntroductionToItsLastPage());
    ASSERT_TRUE(app.tapText("注册"));
    auto* screen = app.frontmostAs<NewRegisterViewController>();
    ASSERT_NE(screen, nullptr);
    const std::string server = app.servers().app().baseUrl();
    auto checkParams = [](int i) {
      return base::Json{{"username", "1390000" + std::to_string(2000 + i)}, {"areaCode", "+86"}};
    };
    const int burst = static_cast<int>(AccountRequests::kNumberChecksAtOnce);
    for (int i = 0; i < burst; ++i) ASSERT_TRUE(test::callAppServer(server, "105", checkParams(i)).ok) << i;
    const auto flooded = test::sendToAppServer(server, "105", checkParams(burst), "", {{"sn", "flooder"}});
    ASSERT_TRUE(app.type("13900000019"));
    ASSERT_TRUE(app.tap(*screen->step1Button()));
    EXPECT_FALSE(LaunchedApp::showsText("操作过于频繁，请稍后再试")) << "the first page was refused";
    for (const double seconds : c.waits) app.wait(seconds);
    const std::string sent = "验证码已发送至手机号：139 0000 0019，请注意查收！";
    EXPECT_TRUE(app.waitUntil([&] { return LaunchedApp::showsText(sent); }))
        << "on screen: " << ::testing::PrintToString(LaunchedApp::visibleTexts());
    // The flood's check was answered in the turn before.
    ASSERT_TRUE(app.waitUntil([&] { return flooded->done; }));
    EXPECT_TRUE(flooded->ok) << flooded->error;
  }
}

}  // namespace

}  // namespace sign_in_launched_test
