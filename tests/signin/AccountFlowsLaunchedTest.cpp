// The account screens of the launched program on the stand-ins, followed to their ends as a person
// goes through them: signing in with a wrong password or without a network, setting a new password
// with the SMS code the stand-ins send and signing in with it, and registering with the SMS code,
// with the head picture's upload taken or refused. Each refusal must say why, leave no progress
// overlay up and keep the user where he was; each success must leave the stand-ins and the
// program's session in step.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "device/ImagePicker.h"
#include "groups/SelectGroupsPageController.h"
#include "net/FansAndZanCountManager.h"
#include "net/UserManager.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/StandInServers.h"
#include "signin/FindPasswordViewController.h"
#include "signin/LoginViewController.h"
#include "signin/NewRegisterViewController.h"
#include "support/TestEnvironment.h"
#include "support/app/LaunchedApp.h"
#include "support/app/SignOutRoute.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace account_flows_launched_test {

namespace {

using test::LaunchedApp;
using test::signOut;

constexpr const char* kNetworkFailure = "网络异常，请检查网络";

std::string onScreen() { return ::testing::PrintToString(LaunchedApp::visibleTexts()); }

// A launch with nobody signed in, the stand-ins' SMS codes read off as a person reads his phone.
struct SignedOutLaunch {
  std::string lastCode;
  LaunchedApp::Options options(std::function<void(serving::StandInServers&)> beforeLaunch = {}) {
    LaunchedApp::Options made;
    made.signedIn = false;
    made.sms = [this](const std::string&, const std::string&, const std::string& code) { lastCode = code; };
    made.beforeLaunch = std::move(beforeLaunch);
    return made;
  }
};

// Replaces what a text field holds, as a person selects all of it and types.
bool retype(LaunchedApp& app, ui::TextField& field, const std::string& text) {
  if (!app.tap(field)) return false;
  app.pressControl('a');
  return app.type(text);
}

LoginViewController* openSignIn(LaunchedApp& app) {
  if (!app.turnIntroductionToItsLastPage() || !app.tapText("登录")) return nullptr;
  return app.frontmostAs<LoginViewController>();
}

// A refused sign-in: the reason as a toast, the overlay down, the screen taking touches again,
// the user still on it and no session stored.
void expectRefusedSignIn(LaunchedApp& app, LoginViewController& login, const std::string& reason) {
  EXPECT_TRUE(LaunchedApp::showsToast(reason)) << "on screen: " << onScreen();
  EXPECT_FALSE(LaunchedApp::isVisible(*login.hud)) << "the overlay stayed up";
  EXPECT_TRUE(login.view()->isUserInteractionEnabled());
  EXPECT_EQ(app.frontmostAs<LoginViewController>(), &login);
  EXPECT_FALSE(base::UserDefaults::standard().stringForKey("MyToken").has_value());
}

TEST(AccountFlowsLaunchedTest, AWrongPasswordAndALostNetworkSayWhyAndTheNextTrySignsIn) {
  SignedOutLaunch launch;
  LaunchedApp app(launch.options());
  ASSERT_TRUE(app.launched());
  auto* login = openSignIn(app);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(retype(app, *login->phoneTextField(), app.user().phone));
  ASSERT_TRUE(retype(app, *login->passwordTextField(), app.user().password + "x"));
  ASSERT_TRUE(app.tapText("登 录"));
  expectRefusedSignIn(app, *login, "手机号或密码错误");

  ASSERT_TRUE(retype(app, *login->passwordTextField(), app.user().password));
  app.networkGoes();
  ASSERT_TRUE(app.tapText("登 录"));
  expectRefusedSignIn(app, *login, kNetworkFailure);
  EXPECT_EQ(login->phoneTextField()->text(), app.user().phone) << "the fields keep what was typed";
  EXPECT_EQ(login->passwordTextField()->text(), app.user().password);

  app.networkReturns();
  ASSERT_TRUE(app.tapText("登 录"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<LoginViewController>() == nullptr; }))
      << "on screen: " << onScreen();
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("MyUserId").value_or(""), app.user().userId);
}

TEST(AccountFlowsLaunchedTest, ANewPasswordSetWithTheSmsCodeSignsInAndTheOldOneNoLonger) {
  SignedOutLaunch launch;
  LaunchedApp app(launch.options());
  ASSERT_TRUE(app.launched());
  const test::DemoUser& user = app.user();
  auto* login = openSignIn(app);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(app.tapText("找回密码"));
  ASSERT_TRUE(app.tapText("通过手机号找回密码"));
  auto* find = app.frontmostAs<FindPasswordViewController>();
  ASSERT_NE(find, nullptr);

  ASSERT_TRUE(retype(app, *find->m_phoneNumText(), user.phone));
  ASSERT_TRUE(app.tap(*find->phoneNextButton()));
  ASSERT_FALSE(launch.lastCode.empty()) << "no SMS code was sent; on screen: " << onScreen();
  ASSERT_FALSE(find->m_verCodeView()->isHidden());

  // A wrong code, then the right one while the network is gone: each says why and keeps the
  // code step, with no overlay left up.
  ASSERT_TRUE(retype(app, *find->m_verCodeText(), launch.lastCode == "000000" ? "111111" : "000000"));
  ASSERT_TRUE(app.tap(*find->vercodeNextButton()));
  EXPECT_TRUE(LaunchedApp::showsToast("验证码错误")) << "on screen: " << onScreen();
  ASSERT_TRUE(retype(app, *find->m_verCodeText(), launch.lastCode));
  app.networkGoes();
  ASSERT_TRUE(app.tap(*find->vercodeNextButton()));
  EXPECT_TRUE(LaunchedApp::showsToast(kNetworkFailure)) << "on screen: " << onScreen();
  EXPECT_FALSE(find->m_verCodeView()->isHidden());
  EXPECT_TRUE(find->m_newPasswordView()->isHidden());
  EXPECT_FALSE(LaunchedApp::isVisible(*find->hud)) << "the overlay stayed up";
  app.networkReturns();
  ASSERT_TRUE(app.tap(*find->vercodeNextButton()));
  ASSERT_FALSE(find->m_newPasswordView()->isHidden()) << "on screen: " << onScreen();

  const std::string fresh = "neu-" + user.password;
  ASSERT_TRUE(retype(app, *find->m_newPassText_one(), fresh));
  ASSERT_TRUE(retype(app, *find->m_newPassText_two(), fresh));
  ASSERT_TRUE(app.tap(*find->newPassButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<LoginViewController>() == login; }))
      << "recovery did not end back on the sign-in screen; on screen: " << onScreen();
  EXPECT_TRUE(app.servers().accounts().checkPassword(user.phone, "+86", fresh).has_value());
  // The notice "修改成功" lies over the screen for its second.
  app.wait(1.5);

  ASSERT_TRUE(retype(app, *login->phoneTextField(), user.phone));
  ASSERT_TRUE(retype(app, *login->passwordTextField(), user.password));
  ASSERT_TRUE(app.tapText("登 录"));
  expectRefusedSignIn(app, *login, "手机号或密码错误");
  ASSERT_TRUE(app.pressEscape());
  test::DemoUser renewed = user;
  renewed.password = fresh;
  EXPECT_TRUE(app.signInThroughTheScreens(renewed));
}

// A user who typed another number and a wrong password, then recovered his password from the
// sign-in screen, comes back to it with the number he recovered and no password: the forgotten
// one would only be refused again.
TEST(AccountFlowsLaunchedTest, ARecoveryLeavesTheRecoveredNumberAndNoPasswordOnTheSignInScreen) {
  SignedOutLaunch launch;
  LaunchedApp app(launch.options());
  ASSERT_TRUE(app.launched());
  const test::DemoUser& user = app.user();
  auto* login = openSignIn(app);
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(retype(app, *login->phoneTextField(), test::demoUserB().phone));
  ASSERT_TRUE(retype(app, *login->passwordTextField(), "forgotten"));
  ASSERT_TRUE(app.tapText("找回密码"));
  ASSERT_TRUE(app.tapText("通过手机号找回密码"));
  auto* find = app.frontmostAs<FindPasswordViewController>();
  ASSERT_NE(find, nullptr);
  ASSERT_TRUE(retype(app, *find->m_phoneNumText(), user.phone));
  ASSERT_TRUE(app.tap(*find->phoneNextButton()));
  ASSERT_FALSE(launch.lastCode.empty()) << "no SMS code was sent; on screen: " << onScreen();
  ASSERT_TRUE(retype(app, *find->m_verCodeText(), launch.lastCode));
  ASSERT_TRUE(app.tap(*find->vercodeNextButton()));
  ASSERT_FALSE(find->m_newPasswordView()->isHidden()) << "on screen: " << onScreen();
  const std::string fresh = "neu-" + user.password;
  ASSERT_TRUE(retype(app, *find->m_newPassText_one(), fresh));
  ASSERT_TRUE(retype(app, *find->m_newPassText_two(), fresh));
  ASSERT_TRUE(app.tap(*find->newPassButton()));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<LoginViewController>() == login; }))
      << "recovery did not end back on the sign-in screen; on screen: " << onScreen();

  EXPECT_EQ(login->phoneTextField()->text(), user.phone);
  EXPECT_EQ(login->passwordTextField()->text(), "");
  EXPECT_TRUE(LaunchedApp::showsText("中国(+86)"));
  app.wait(1.5);
  ASSERT_TRUE(app.tap(*login->passwordTextField()));
  ASSERT_TRUE(app.type(fresh));
  ASSERT_TRUE(app.tapText("登 录"));
  EXPECT_TRUE(app.waitUntil([&] { return app.frontmostAs<LoginViewController>() == nullptr; }))
      << "on screen: " << onScreen();
  EXPECT_EQ(base::UserDefaults::standard().stringForKey("MyUserId").value_or(""), user.userId);
}

// A user who signs in again on a device he used before keeps his whole record there: the counts
// and games his user page gives, which decide what his screens let him do (晨风's 2012 fans let
// him make a fan group).
TEST(AccountFlowsLaunchedTest, SigningInAgainKeepsTheUsersCountsAndGames) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  const auto page = app.other().call("201", base::Json{{"userid", app.user().userId}});
  ASSERT_TRUE(page.ok);
  const int64_t fans = base::integerValue(GameCommon::fieldText(page.entity, "fansnum"));
  ASSERT_GE(fans, SelectGroupsPageController::kFansNeeded) << "the demo world changed";
  const std::string games = GameCommon::fieldText(page.entity, "gameids");
  ASSERT_FALSE(games.empty());

  ASSERT_TRUE(signOut(app));
  ASSERT_TRUE(app.signInThroughTheScreens());
  app.closeActivityPopUp();
  auto& counts = FansAndZanCountManager::singleton();
  EXPECT_EQ(counts.getFansMemberCount(), fans);
  EXPECT_EQ(counts.getZansMemberCountStr(), GameCommon::fieldText(page.entity, "zannum"));
  EXPECT_EQ(UserManager::singleton().getUserGameIds().value_or(""), games);

  // 群组, the new group's button at the top right, 粉丝群组.
  const ui::Size screen = ui::Screen::main().bounds().size;
  ASSERT_TRUE(app.selectTab(4));
  ASSERT_TRUE(app.tapText("群组"));
  app.tap(ui::Point{screen.width - 30, 42});
  ASSERT_TRUE(app.tapText("粉丝群组"));
  EXPECT_EQ(LaunchedApp::alert(), nullptr)
      << "refused: " << (LaunchedApp::alert() ? LaunchedApp::alert()->message() : std::string());
  EXPECT_TRUE(LaunchedApp::showsText("邀请我的粉丝")) << "on screen: " << onScreen();
}

// The back keys on registration do what its own back arrow does: from the code page back to the
// number page, and only from there out of the screen.
TEST(AccountFlowsLaunchedTest, EscapeOnRegistrationsCodePageGoesBackToTheNumberPage) {
  SignedOutLaunch launch;
  LaunchedApp app(launch.options());
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.turnIntroductionToItsLastPage());
  ASSERT_TRUE(app.tapText("注册"));
  auto* screen = app.frontmostAs<NewRegisterViewController>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(app.type("13900000067"));
  ASSERT_TRUE(app.tap(*screen->step1Button()));
  ASSERT_FALSE(launch.lastCode.empty()) << "no SMS code was sent; on screen: " << onScreen();
  ASSERT_EQ(screen->currentPage(), 1);
  // The first back key ends the typing of the code, as on every screen.
  ASSERT_NE(LaunchedApp::firstResponder(), nullptr);
  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(LaunchedApp::firstResponder(), nullptr);
  ASSERT_EQ(screen->currentPage(), 1);

  ASSERT_TRUE(app.pressEscape());
  ASSERT_EQ(app.frontmostAs<NewRegisterViewController>(), screen) << "Escape left registration from its code page";
  EXPECT_EQ(screen->currentPage(), 0);
  EXPECT_TRUE(LaunchedApp::isVisible(*screen->step1Button())) << "the number page is not in sight";

  ASSERT_TRUE(app.pressEscape());
  EXPECT_EQ(app.frontmostAs<NewRegisterViewController>(), nullptr) << "Escape on the number page kept the screen";
}

// Registration to its end: the number, the SMS code, the profile with a head picture, and the
// account. An upload the cloud storage refuses makes the account without a picture.
struct RegistrationCase {
  const char* name;
  bool uploadsTaken;
};

class RegistrationLaunchedTest : public ::testing::TestWithParam<RegistrationCase> {
 protected:
  void TearDown() override { device::ImagePicker::resetForTesting(); }
};

TEST_P(RegistrationLaunchedTest, TheSmsCodeAndTheProfileMakeTheAccountAndLeadToBinding) {
  const RegistrationCase& c = GetParam();
  const std::filesystem::path picture = test::temporaryHome() / "head.png";
  ASSERT_TRUE(base::writeFileAtomically(picture, ui::Image::solidColor(ui::Color::redColor(), {300, 200})->pngData()));
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                 [picture](device::ImagePicker::Answer answer) { answer(picture); });
  SignedOutLaunch launch;
  LaunchedApp app(launch.options([&](serving::StandInServers& servers) {
    // Nobody is signed in while registering: the upload token is one of no session.
    if (!c.uploadsTaken) servers.cloud().setAnonymousBounds(0, 0);
  }));
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.turnIntroductionToItsLastPage());
  ASSERT_TRUE(app.tapText("注册"));
  auto* screen = app.frontmostAs<NewRegisterViewController>();
  ASSERT_NE(screen, nullptr);
  const std::string number = "13900000066";

  ASSERT_TRUE(app.type(number));
  ASSERT_TRUE(app.tap(*screen->step1Button()));
  ASSERT_FALSE(launch.lastCode.empty()) << "no SMS code was sent; on screen: " << onScreen();
  ASSERT_TRUE(retype(app, *screen->m_verCodeTextField(), launch.lastCode));
  ASSERT_TRUE(app.tap(*screen->vercodeNextButton()));
  ASSERT_EQ(screen->m_titleLabel()->text(), "个人信息") << "on screen: " << onScreen();

  ASSERT_TRUE(app.tap(*screen->m_photoButton()));
  ASSERT_TRUE(app.tapText("相册"));
  ASSERT_TRUE(app.waitUntil([&] { return screen->imagePath().has_value(); }));
  ASSERT_TRUE(app.tap(*screen->sexButton()));
  ASSERT_TRUE(app.tapText("女"));
  ASSERT_TRUE(app.tapText("确定"));
  ASSERT_TRUE(retype(app, *screen->m_parssWordTf(), "secret66"));
  ASSERT_TRUE(app.tap(*screen->step3Button()));

  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<BangdingRolesViewController>() != nullptr; }))
      << "on screen: " << onScreen();
  EXPECT_FALSE(LaunchedApp::isVisible(*screen->hud)) << "the overlay stayed up";
  const auto account = app.servers().accounts().find(number, "+86");
  ASSERT_TRUE(account.has_value());
  EXPECT_EQ(account->user.value("gender", ""), "1");
  const std::string key = account->user.value("img", "");
  if (c.uploadsTaken) {
    EXPECT_FALSE(key.empty()) << "the account came without its picture";
    EXPECT_TRUE(app.servers().cloud().file(key).has_value()) << "no picture kept under " << key;
  } else {
    EXPECT_EQ(key, "");
  }
  auto& defaults = base::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey("MyUserId").value_or(""), account->userId);
  EXPECT_EQ(defaults.stringForKey("MyPhoneNum").value_or(""), number);
  EXPECT_TRUE(app.servers().accounts().checkPassword(number, "+86", "secret66").has_value());
}

INSTANTIATE_TEST_SUITE_P(Picture, RegistrationLaunchedTest,
                         ::testing::Values(RegistrationCase{"Uploaded", true}, RegistrationCase{"Refused", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace account_flows_launched_test
