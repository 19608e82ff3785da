/*
 * Drives the sign-in screen against a fake server and checks what it sends as request "200", what
 * it stores and which screen follows. Stored values that shape the screen are set before login()
 * opens it; the tests then fill the fields, tap and wait for a request, an alert or a change of
 * screen, since the answer comes later than the tap. A usable session leads to the binding screen,
 * or to the first tab when the answer lists characters; an unusable one stores nothing and leaves
 * the screen in place.
 */
#include <algorithm>

#include "SignInFixture.h"
#include "app/GameCommon.h"
#include "app/TempData.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "settings/HelpViewController.h"
#include "signin/FindPasswordViewController.h"
#include "signin/LoginViewController.h"
#include "store/StoreSupport.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"

namespace login_view_controller_test {

namespace {

using base::Json;

// The user id stands in both "token" and "user", so a test can spoil one and keep the other. The
// characters decide the way out: the empty default leads to binding, a filled array to the first
// tab.
Json signInAnswer(const std::string& userId, Json characters = Json::array()) {
  return {{"token", {{"userid", userId}, {"token", "sess-7c1d9e2f4a"}}},
          {"user", {{"userid", userId}, {"nickname", "晨风"}, {"active", "1"}}},
          {"characters", std::move(characters)}};
}

class LoginViewControllerTest : public SignInTest {
 protected:
  std::shared_ptr<LoginViewController> login() { return open<LoginViewController>(); }

  // Returns right after the tap, before the answer is handled, so callers must wait for the screen
  // they expect. The password is set directly, while the phone goes through typing and so through
  // the field's edit check.
  void signIn(LoginViewController& screen, const std::string& phone, const std::string& password) {
    type(*screen.phoneTextField(), phone);
    screen.passwordTextField()->setText(password);
    driver_.tap(*screen.loginButton());
  }
};

TEST_F(LoginViewControllerTest, ChecksTheFieldsAndSendsTheEnvelopeWithoutToken) {
  // Without a remembered country and number the screen falls back to 中国(+86) and an empty phone
  // field, which the next checks rely on.
  base::UserDefaults::standard().removeObjectForKey("Num_login");
  base::UserDefaults::standard().removeObjectForKey("MyPhoneNum");
  GameCommon::shareGameCommon().setDeviceToken("dev-tok-1");
  // A failing answer keeps the screen open after the request, so its fields and overlay can still
  // be examined at the end.
  server_.answer("200", Answer::httpError(500));
  auto screen = login();
  EXPECT_EQ(screen->table_label_one()->text(), "中国(+86)");
  EXPECT_EQ(screen->phoneTextField()->text(), "");

  // Empty (after trimming) phone, then a password of spaces.
  screen->phoneTextField()->setText("   ");
  driver_.tap(*screen->loginButton());
  EXPECT_EQ(alertMessage(), "提示/请输入手机号！/确定");
  closeAlert();
  screen->phoneTextField()->setText(" 13800000001 ");
  screen->passwordTextField()->setText("   ");
  driver_.tap(*screen->loginButton());
  EXPECT_EQ(alertMessage(), "提示/请输入密码！/确定");
  closeAlert();
  // Both refusals above were decided on the screen, before anything was sent.
  EXPECT_TRUE(server_.requests("200").empty());

  // A country without a code signs in with "+86"; the phone goes out untrimmed.
  screen->setCountries(Json{{"nationName", "无码之地"}});
  screen->passwordTextField()->setText("zorvi-a1");
  driver_.tap(*screen->loginButton());
  ASSERT_TRUE(server_.waitForRequests("200", 1));
  const auto request = server_.requests("200").front();
  EXPECT_EQ(request.params(), (Json{{"username", " 13800000001 "},
                                    {"password", "zorvi-a1"},
                                    {"areaCode", "+86"},
                                    {"deviceToken", "dev-tok-1"},
                                    {"appType", "production"}}));
  EXPECT_FALSE(request.envelope.contains("token"));
  // The refusal shows and the fields keep their text.
  ASSERT_TRUE(waitFor([&] { return screen->view()->isUserInteractionEnabled(); }));
  // The overlay is judged a second after the answer, here and in the tests below, so that it has
  // time to go.
  driver_.wait(1);
  EXPECT_FALSE(screen->hud->isShowing());
  EXPECT_EQ(screen->phoneTextField()->text(), " 13800000001 ");
  EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
  // The device token belongs to a shared object that outlives this test; left set, it would go out
  // with later sign-ins.
  GameCommon::shareGameCommon().setDeviceToken("");
}

TEST_F(LoginViewControllerTest, PhoneFieldTakesThirteenDigitsAndAlwaysADeletion) {
  auto screen = login();
  auto& phone = *screen->phoneTextField();
  // Fourteen digits are typed and the last is dropped: 13800000001234 becomes 1380000000123.
  type(phone, "13800000001234");
  EXPECT_EQ(phone.text(), "1380000000123");
  type(phone, "");
  phone.setText("138");
  type(phone, "a");
  EXPECT_EQ(phone.text(), "138");
  phone.setText("1380000000123");
  phone.becomeFirstResponder();
  // The caret stands behind the last of thirteen digits. A deletion in a full field must pass the
  // length limit, leaving twelve.
  phone.setSelectedRange({13, 0});
  EXPECT_TRUE(phone.deleteBackward());
  EXPECT_EQ(phone.text(), "138000000012");
  // A pasted text of digits and line breaks passes; anything else does not.
  EXPECT_TRUE(LoginViewController::acceptsPhoneEdit("1", {1, 0}, "38\n"));
  EXPECT_FALSE(LoginViewController::acceptsPhoneEdit("1", {1, 0}, "3 8"));
  // The password field takes anything.
  type(*screen->passwordTextField(), "a b");
  EXPECT_EQ(screen->passwordTextField()->text(), "a b");
}

TEST_F(LoginViewControllerTest, SignedInWithoutCharactersStoresTheSessionRunsTheStepsAndPushesBinding) {
  auto& defaults = base::UserDefaults::standard();
  // An old value shows that sign-in overwrites it with the "active" value of the answer's user,
  // "1".
  defaults.setString("active_tq", "stale");
  GameCommon::shareGameCommon().setDeviceToken("dev-tok-2");
  server_.answer("200", Answer::entity(signInAnswer("10001")));
  auto screen = login();
  signIn(*screen, "13800000001", "zorvi-a1");
  ASSERT_TRUE(waitFor([this] { return dynamic_cast<BangdingRolesViewController*>(stack()->topViewController()); }));
  EXPECT_TRUE(defaults.boolForKey("haveLoaded"));
  EXPECT_EQ(defaults.stringForKey("MyUserId"), "10001");
  EXPECT_EQ(defaults.stringForKey("MyToken"), "sess-7c1d9e2f4a");
  EXPECT_EQ(defaults.stringForKey("MyPhoneNum"), "13800000001");
  EXPECT_EQ(defaults.objectForKey("Num_login"), (Json{{"nationName", "中国"}, {"nationNum", "+86"}}));
  EXPECT_EQ(defaults.stringForKey("active_tq"), "1");
  // The answer names neither host nor domain, yet both are stored as empty strings; a key left
  // unset would not compare equal here.
  EXPECT_EQ(defaults.stringForKey("host"), "");
  EXPECT_EQ(defaults.stringForKey("domain"), "");
  EXPECT_NE(store::current(), nullptr);
  EXPECT_FALSE(TempData::sharedInstance().isBindingRoles);
  driver_.wait(1);
  EXPECT_FALSE(screen->hud->isShowing());

  ASSERT_TRUE(server_.waitForRequests("516", 1));
  // "516" is the last code expected before the binding screen's own "391"; draining the loops lets
  // that one go out too before the codes are read.
  base::drainAllLoops();
  std::vector<std::string> codes = sentCodes();
  // The last "391": the binding screen asks for the games catalogue it lists (none is cached).
  const std::vector<std::string> expected = {"200", "116", "140", "154", "228", "347", "391",
                                             "254", "230", "345", "316", "516", "391"};
  // Codes outside the expected list are passed over, so unrelated requests do not matter. Listed
  // ones must match in order and number: "391" has to appear exactly twice, and a second "200"
  // would fail.
  std::vector<std::string> seen;
  for (const std::string& code : codes) {
    if (std::find(expected.begin(), expected.end(), code) != expected.end()) seen.push_back(code);
  }
  EXPECT_EQ(seen, expected);
  GameCommon::shareGameCommon().setDeviceToken("");
}

TEST_F(LoginViewControllerTest, SignedInWithACharacterDismissesTheStackOnTheFirstTab) {
  // Starting on another tab makes the final index 0 proof that sign-in switched it.
  Custom_tabbar::showTabBar().when_tabbar_is_selected(2);
  server_.answer("200", Answer::entity(signInAnswer("10001", Json::array({{{"id", "c1"}, {"gameid", "2"}}}))));
  auto screen = login();
  signIn(*screen, "13800000001", "zorvi-a1");
  ASSERT_TRUE(waitFor([] { return Custom_tabbar::showTabBar().presentedViewController() == nullptr; }));
  EXPECT_EQ(Custom_tabbar::showTabBar().selectedIndex(), 0);
  EXPECT_TRUE(TempData::sharedInstance().isBindingRoles);
}

TEST_F(LoginViewControllerTest, AnAnswerWithoutAUsableSessionStoresNothing) {
  // In turn: an entity that is no object, a session without a user id, an empty token, a user id
  // with path characters, and a token that is a plain string instead of an object.
  const Json cases[] = {
      Json("ok"),
      Json{{"token", {{"token", "t"}}}, {"user", Json::object()}},
      Json{{"token", {{"userid", "10001"}, {"token", ""}}}},
      Json{{"token", {{"userid", "../10001"}, {"token", "t"}}}},
      Json{{"token", "t"}},
  };
  auto screen = login();
  type(*screen->phoneTextField(), "13800000001");
  screen->passwordTextField()->setText("zorvi-a1");
  for (const Json& entity : cases) {
    SCOPED_TRACE(entity.dump());
    server_.answerOnce("200", Answer::entity(entity));
    // Requests add up over the rounds, so the count is taken before the tap; waiting for one more
    // finds this round's request and not an earlier one.
    const size_t before = server_.requests("200").size();
    driver_.tap(*screen->loginButton());
    ASSERT_TRUE(server_.waitForRequests("200", before + 1));
    ASSERT_TRUE(waitFor([] { return ui::AlertView::visibleAlert() != nullptr; }));
    EXPECT_EQ(alertMessage(), "提示/登陆失败/确定");
    closeAlert();
    driver_.wait(1);
    EXPECT_FALSE(base::UserDefaults::standard().stringForKey("MyUserId").has_value());
    EXPECT_FALSE(base::UserDefaults::standard().stringForKey("MyToken").has_value());
    EXPECT_FALSE(screen->hud->isShowing());
    EXPECT_EQ(stack()->topViewController(), screen.get());
  }
}

TEST_F(LoginViewControllerTest, AUserWithoutIdStillEndsTheOverlay) {
  Json answer = signInAnswer("10001");
  // Only the user record loses its id. The one under "token" remains, so the session is still
  // usable and the sign-in goes on to binding.
  answer["user"] = Json{{"nickname", "无名"}};
  server_.answer("200", Answer::entity(answer));
  auto screen = login();
  signIn(*screen, "13800000001", "zorvi-a1");
  ASSERT_TRUE(waitFor([this] { return dynamic_cast<BangdingRolesViewController*>(stack()->topViewController()); }));
  driver_.wait(1);
  EXPECT_FALSE(screen->hud->isShowing());
}

TEST_F(LoginViewControllerTest, TheConsoleShowsNoPasswordOrToken) {
  server_.answer("200", Answer::entity(signInAnswer("10001")));
  auto screen = login();
  signIn(*screen, "13800000001", "pw-secret-991");
  ASSERT_TRUE(waitFor([this] { return dynamic_cast<BangdingRolesViewController*>(stack()->topViewController()); }));
  // Work still queued may write to the log, so it runs before the captured text is taken.
  base::drainAllLoops();
  const std::string log = base::log::takeCaptured();
  // The line about the signed-in user must be there; otherwise an empty capture would pass the two
  // checks for secrets below.
  EXPECT_NE(log.find("111--登陆成功的用户信息"), std::string::npos);
  EXPECT_EQ(log.find("pw-secret-991"), std::string::npos);
  EXPECT_EQ(log.find("sess-7c1d9e2f4a"), std::string::npos);
}

TEST_F(LoginViewControllerTest, RemembersTheCountryAndOpensRecoveryAndHelp) {
  // The remembered country and number fill the new screen: 香港 with +852 is shown as "香港(+852)".
  base::UserDefaults::standard().setObject("Num_login", Json{{"nationName", "香港"}, {"nationNum", "+852"}});
  base::UserDefaults::standard().setString("MyPhoneNum", "61234567");
  auto screen = login();
  EXPECT_EQ(screen->table_label_one()->text(), "香港(+852)");
  EXPECT_EQ(screen->phoneTextField()->text(), "61234567");

  driver_.tap(*screen->findButton());
  auto* sheet = ui::UiTestDriver::visibleActionSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "找回密码");
  ASSERT_TRUE(driver_.pressActionSheetButton("通过手机号找回密码"));
  driver_.finishTransitions();
  auto* find = dynamic_cast<FindPasswordViewController*>(stack()->topViewController());
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(find->viewType, 1);
  // The recovery screen has to leave the stack first, so that the help button is tapped on the
  // sign-in screen.
  stack()->popViewController(false);
  driver_.finishTransitions();

  driver_.tap(*screen->helpButton());
  driver_.finishTransitions();
  auto* help = dynamic_cast<HelpViewController*>(stack()->topViewController());
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->myUrl(), "content.html?4");
}

}  // namespace

}  // namespace login_view_controller_test
