// The binding screen a user without characters meets after signing in, in the program launched on
// the stand-ins: it has no way back to the sign-in screen or on to the tabs but a binding (or
// signing out), whatever keys the desktop window's user presses.

#include <string>

#include <gtest/gtest.h>

#include "app/Custom_tabbar.h"
#include "app/TempData.h"
#include "base/Json.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "serving/AccountBook.h"
#include "serving/StandInServers.h"
#include "signin/LoginViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/TextField.h"

namespace binding_screen_launched_test {

namespace {

using test::LaunchedApp;

TEST(BindingScreenLaunchedTest, TheBackKeysLeaveTheBindingScreenAfterSignInWhereItIs) {
  LaunchedApp::Options options;
  options.signedIn = false;
  options.beforeLaunch = [](serving::StandInServers& servers) {
    servers.accounts().setCharacters(test::demoUserA().userId, base::Json::array());
  };
  LaunchedApp app(options);
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.turnIntroductionToItsLastPage());
  ASSERT_TRUE(app.tapText("登录"));
  auto* login = app.frontmostAs<LoginViewController>();
  ASSERT_NE(login, nullptr);
  ASSERT_TRUE(app.tap(*login->phoneTextField()));
  app.pressControl('a');
  ASSERT_TRUE(app.type(test::demoUserA().phone));
  ASSERT_TRUE(app.tap(*login->passwordTextField()));
  ASSERT_TRUE(app.type(test::demoUserA().password));
  ASSERT_TRUE(app.tapText("登 录"));
  ASSERT_TRUE(app.waitUntil([&] { return app.frontmostAs<BangdingRolesViewController>() != nullptr; }))
      << "a user without characters is not asked to bind one";

  struct Key {
    const char* name;
    bool (LaunchedApp::*press)();
  };
  for (const Key& key : {Key{"Escape", &LaunchedApp::pressEscape}, Key{"Alt+Left", &LaunchedApp::pressAltLeft}}) {
    SCOPED_TRACE(key.name);
    (app.*key.press)();
    EXPECT_NE(app.frontmostAs<BangdingRolesViewController>(), nullptr) << "the key left the binding screen";
    EXPECT_EQ(app.frontmostAs<LoginViewController>(), nullptr);
    EXPECT_NE(Custom_tabbar::showTabBar().presentedViewController(), nullptr) << "the tabs are open to him";
  }
  EXPECT_FALSE(TempData::sharedInstance().isBindingRoles);
}

}  // namespace

}  // namespace binding_screen_launched_test
