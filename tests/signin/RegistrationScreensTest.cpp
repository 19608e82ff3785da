/*
 * Drives the password-recovery, registration and country-picker screens with simulated typing and
 * taps against a fake application server, then checks the requests sent, the alerts shown and the
 * page reached. The fixtures extend SignInTest, which launches the program signed out and supplies
 * the server, the UI driver and helpers such as open() and type(). A test registers the server's
 * answers by request code before the tap that needs them, then waits for the request and after
 * that for its visible effect, because the answer arrives later. User defaults, the picture source
 * and the resources variable outlive a single test, so the fixtures' TearDown methods put them
 * back before the base class shuts the program down.
 */
#include <algorithm>
#include <fstream>

#include "SignInFixture.h"
#include "app/GameCommon.h"
#include "base/Folders.h"
#include "characters/binding/BangdingRolesViewController.h"
#include "device/ImagePicker.h"
#include "settings/ShowTextViewController.h"
#include "signin/CountriesController.h"
#include "signin/FindPasswordViewController.h"
#include "signin/NewRegisterViewController.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"
#include "widgets/ToastLabel.h"

namespace registration_screens_test {

namespace {

using base::Json;

// The successful answer to "323". The user id and token given here are the values that must later
// be found under MyUserId and MyToken, so a change here has to be made in those expectations too.
Json accountAnswer() {
  return {{"token", {{"userid", "10003"}, {"token", "sess-new-5e"}}},
          {"user", {{"active", "1"}}},
          {"gravonUser", {{"id", "10003"}, {"nickname", "新人"}, {"birthdate", "2000-01-01"}}}};
}

class RecoveryTest : public SignInTest {};

TEST_F(RecoveryTest, SendsTheCodeChecksItAndSetsTheNewPassword) {
  server_.answer("112", Answer::entity("ok"));
  server_.answer("113", Answer::entity("ok"));
  server_.answer("138", Answer::entity("ok"));
  auto screen = open<FindPasswordViewController>();
  type(*screen->m_phoneNumText(), "13800000001");
  // This field takes a twelfth digit and leaves the digits ungrouped, unlike the registration
  // page's field; all twelve then go out in the request.
  type(*screen->m_phoneNumText(), "9");
  EXPECT_EQ(screen->m_phoneNumText()->text(), "138000000019");
  driver_.tap(*screen->phoneNextButton());
  ASSERT_TRUE(server_.waitForRequests("112", 1));
  EXPECT_EQ(server_.requests("112")[0].params(),
            (Json{{"phoneNum", "138000000019"}, {"type", "findpwd"}, {"areaCode", "+86"}}));
  // Nobody is signed in during recovery, so the request has no session token to carry.
  EXPECT_FALSE(server_.requests("112")[0].envelope.contains("token"));
  ASSERT_TRUE(waitFor([&] { return !screen->m_verCodeView()->isHidden(); }));
  EXPECT_TRUE(screen->m_phoneNumView()->isHidden());

  // The countdown: the resend button comes back 60 s after sending.
  auto& resend = *screen->m_refreshVCButton();
  EXPECT_TRUE(resend.isSelected());
  // The waits add up to the full minute: after 1 s the title counts 59, after 59 s it counts 1,
  // and the last second deselects the button and lets it take touches again.
  driver_.wait(1);
  EXPECT_EQ(resend.titleForState(ui::ControlState::Selected), "重新发送(59)");
  driver_.wait(58);
  EXPECT_EQ(resend.titleForState(ui::ControlState::Selected), "重新发送(1)");
  EXPECT_FALSE(resend.isUserInteractionEnabled());
  driver_.wait(1);
  EXPECT_FALSE(resend.isSelected());
  EXPECT_TRUE(resend.isUserInteractionEnabled());
  EXPECT_EQ(resend.titleForState(ui::ControlState::Normal), "重新发送");
  driver_.tap(resend);
  ASSERT_TRUE(server_.waitForRequests("112", 2));

  // Seven code digits are refused.
  type(*screen->m_verCodeText(), "1234567");
  // The seventh digit is dropped and the first six stay; these six are what "138" later carries as
  // xcode.
  EXPECT_EQ(screen->m_verCodeText()->text(), "123456");
  driver_.tap(*screen->vercodeNextButton());
  ASSERT_TRUE(waitFor([&] { return !screen->m_newPasswordView()->isHidden(); }));

  // Passwords: a typed space is refused, 5 characters are too short, a different repetition.
  auto& first = *screen->m_newPassText_one();
  auto& second = *screen->m_newPassText_two();
  type(first, "ab de");
  // type() inserts one character at a time, so the field can turn down the space alone and keep
  // the rest: "ab de" ends as the four characters "abde".
  EXPECT_EQ(first.text(), "abde");
  // The second field is still empty here, so the alert also shows that the length is checked
  // before the two entries are compared.
  driver_.tap(*screen->newPassButton());
  EXPECT_EQ(alertMessage(), "提示/新密码长度最少6位！/确定");
  closeAlert();
  // setText() puts the whole text in at once, which is how a password with a space gets into the
  // field. Both entries have seven characters, enough for the length check, and differ in the last
  // one alone.
  first.setText("abc def");
  second.setText("abc deg");
  driver_.tap(*screen->newPassButton());
  EXPECT_EQ(alertMessage(), "提示/两次密码输入不一致！/确定");
  closeAlert();
  // Neither of the two refused attempts may have reached the server.
  EXPECT_TRUE(server_.requests("138").empty());
  second.setText("abc def");
  driver_.tap(*screen->newPassButton());
  ASSERT_TRUE(server_.waitForRequests("138", 1));
  EXPECT_EQ(server_.requests("138")[0].params(), (Json{{"phoneNum", "138000000019"},
                                                      {"xcode", "123456"},
                                                      {"password", "abc def"},
                                                      {"areaCode", "+86"}}));
  // Success takes the screen off the top of the stack. The test's own shared pointer keeps the
  // screen alive, so comparing its address stays valid.
  ASSERT_TRUE(waitFor([&] { return stack()->topViewController() != screen.get(); }));
  // The capture has been running at debug level since SetUp and includes the request lines, so
  // this covers the "138" request that carried the password.
  const std::string log = base::log::takeCaptured();
  EXPECT_EQ(log.find("abc def"), std::string::npos);
}

class RegistrationTest : public SignInTest {
 protected:
  // SetUp clears just MyUserId and MyToken. A REGISTERNEEDMSG left at "1" would bring the SMS step
  // into the next test, and a picture source left installed would defeat the check for a device
  // without a library.
  void TearDown() override {
    device::ImagePicker::resetForTesting();
    auto& defaults = base::UserDefaults::standard();
    for (const char* key : {"REGISTERNEEDMSG", "time", "phoneNumber"}) defaults.removeObjectForKey(key);
    SignInTest::TearDown();
  }
  std::shared_ptr<NewRegisterViewController> screen() { return open<NewRegisterViewController>(); }
  // Replaces the number digit by digit. Typing the empty string merely focuses the field. The page
  // regroups the digits as they come, so that eleven of them read "138 0000 0001", and the cursor
  // is therefore moved to the current end before each insertion; type() places it once at the
  // start.
  static void typeNumber(NewRegisterViewController& page, const std::string& digits) {
    page.m_phoneNumText()->setText("");
    type(*page.m_phoneNumText(), "");
    for (const char c : digits) {
      page.m_phoneNumText()->setSelectedRange({page.m_phoneNumText()->text().size(), 0});
      page.m_phoneNumText()->insertText(std::string(1, c));
    }
  }
  // To page 3 with the SMS step off.
  std::shared_ptr<NewRegisterViewController> toProfile() {
    server_.answer("105", Answer::entity("ok"));
    auto page = screen();
    typeNumber(*page, "13800000009");
    driver_.tap(*page->step1Button());
    // Pages count from 0: phone number, SMS code, profile. This is an EXPECT because GoogleTest's
    // fatal ASSERT macros need a function returning void; a caller therefore gets the page back
    // even if the profile was not reached.
    EXPECT_TRUE(waitFor([&] { return page->currentPage() == 2; }));
    return page;
  }
  // A failed ASSERT in here leaves this helper but not the calling test. closeAlert() at the end
  // also lets half a second pass before the caller's next tap.
  void chooseGender(NewRegisterViewController& page, const char* gender) {
    driver_.tap(*page.sexButton());
    ASSERT_TRUE(driver_.pressActionSheetButton(gender));
    closeAlert();
  }
};

TEST_F(RegistrationTest, PageOneWithoutTheSmsStepLeadsToTheProfile) {
  server_.answer("105", Answer::entity("ok"));
  auto page = screen();
  EXPECT_EQ(page->step1Button()->titleForState(ui::ControlState::Normal), "下一步");
  // Without the SMS step the button needs the complete number: ten digits leave it disabled,
  // eleven enable it.
  typeNumber(*page, "1380000000");
  EXPECT_FALSE(page->step1Button()->isEnabled());
  typeNumber(*page, "13800000001");
  EXPECT_TRUE(page->step1Button()->isEnabled());
  EXPECT_EQ(page->m_phoneNumText()->text(), "138 0000 0001");
  // An unticked agreement does not disable the button; the tap is answered with an alert instead,
  // and no request goes out, as the count of "105" below confirms by being the first.
  page->m_agreeButton()->setSelected(false);
  driver_.tap(*page->step1Button());
  EXPECT_EQ(alertMessage(), "提示/请勾选用户协议及隐私政策/确定");
  closeAlert();
  page->m_agreeButton()->setSelected(true);
  driver_.tap(*page->step1Button());
  ASSERT_TRUE(server_.waitForRequests("105", 1));
  // The spaces are for display; the request carries the bare digits.
  EXPECT_EQ(server_.requests("105")[0].params(), (Json{{"username", "13800000001"}, {"areaCode", "+86"}}));
  ASSERT_TRUE(waitFor([&] { return page->currentPage() == 2; }));
  EXPECT_EQ(page->m_titleLabel()->text(), "个人信息");
  EXPECT_TRUE(server_.requests("112").empty());
  // Back also skips the code page, going from 2 straight to 0.
  driver_.tap(*page->backButton());
  EXPECT_EQ(page->currentPage(), 0);
}

TEST_F(RegistrationTest, WithTheSmsStepTheCodeIsSentOnceAndCountedDown) {
  // This default switches the SMS step on: the first button then offers to fetch a code, and page
  // 1 comes between the number and the profile.
  base::UserDefaults::standard().setString("REGISTERNEEDMSG", "1");
  server_.answer("105", Answer::entity("ok"));
  server_.answer("112", Answer::entity("ok"));
  auto page = screen();
  EXPECT_EQ(page->step1Button()->titleForState(ui::ControlState::Normal), "获取验证码");
  // With the SMS step the button is enabled far earlier than without it: two digits are too few,
  // three are enough.
  typeNumber(*page, "13");
  EXPECT_FALSE(page->step1Button()->isEnabled());
  typeNumber(*page, "138");
  EXPECT_TRUE(page->step1Button()->isEnabled());
  typeNumber(*page, "13800000002");
  driver_.tap(*page->step1Button());
  ASSERT_TRUE(server_.waitForRequests("112", 1));
  EXPECT_EQ(server_.requests("112")[0].params(),
            (Json{{"phoneNum", "13800000002"}, {"areaCode", "+86"}, {"type", "register"}}));
  ASSERT_TRUE(waitFor([&] { return page->currentPage() == 1; }));
  auto& resend = *page->m_refreshVCButton();
  // The count starts at 60 as the page appears, and the three waits below (1 + 58 + 1 s) use up
  // exactly that minute.
  EXPECT_EQ(resend.titleForState(ui::ControlState::Selected), "重新发送(60)");
  driver_.wait(1);
  EXPECT_EQ(resend.titleForState(ui::ControlState::Selected), "重新发送(59)");
  driver_.wait(58);
  EXPECT_EQ(resend.titleForState(ui::ControlState::Selected), "重新发送(1)");
  driver_.wait(1);
  EXPECT_EQ(resend.titleForState(ui::ControlState::Normal), "重新发送");
  EXPECT_FALSE(resend.isSelected());

  // Back to page 1 and on again: the number already got a code, so no second "112".
  driver_.tap(*page->backButton());
  EXPECT_EQ(page->currentPage(), 0);
  driver_.tap(*page->step1Button());
  // The number check "105" is repeated on the second pass; it is the sending of the code that is
  // skipped.
  ASSERT_TRUE(server_.waitForRequests("105", 2));
  ASSERT_TRUE(waitFor([&] { return page->currentPage() == 1; }));
  EXPECT_EQ(server_.requests("112").size(), 1u);
}

// The gender row's sign follows the choice: a ring with an arrow to the upper right for 男, a
// ring with a cross below it for 女 (each in its colour).
TEST_F(RegistrationTest, TheGenderRowShowsTheSignOfTheChosenGender) {
  auto page = toProfile();
  // Whether the 18-point sign has ink around the point (in points).
  const auto inkAt = [](const ui::Image& sign, double x, double y) {
    // Converts points to pixels. For example, an 18-point sign drawn 36 pixels wide has a scale of
    // 2, so the point (15.5, 1.5) becomes pixel (31, 3).
    const double scale = sign.pixelWidth() / sign.size().width;
    // Looks at the 3 by 3 pixels around the point, so a shift of one pixel does not matter, and
    // counts a pixel as ink when it is more than half opaque.
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        if (sign.pixelColor(static_cast<int>(x * scale) + dx, static_cast<int>(y * scale) + dy).alpha > 0.5) return true;
    return false;
  };
  struct Case {
    const char* gender;
    bool arrow;  // the male sign's arrow at the upper right
    bool cross;  // the female sign's cross below the ring
  };
  // Both genders are chosen on the same page, so the second round also shows that the new sign
  // replaces the old one.
  for (const Case& c : {Case{"男", true, false}, Case{"女", false, true}}) {
    SCOPED_TRACE(c.gender);
    chooseGender(*page, c.gender);
    const auto sign = page->sexImage()->image();
    ASSERT_NE(sign, nullptr);
    ASSERT_FALSE(sign->isEmpty());
    // Each sign has ink at one of the two points and none at the other, so showing the wrong sign
    // fails both checks.
    EXPECT_EQ(inkAt(*sign, 15.5, 1.5), c.arrow);
    EXPECT_EQ(inkAt(*sign, 9, 16.5), c.cross);
  }
}

TEST_F(RegistrationTest, ProfileChecksGenderAndPasswordLength) {
  auto page = toProfile();
  auto& password = *page->m_parssWordTf();
  // The password is already valid, which leaves the missing gender as the one thing to complain
  // about.
  password.setText("abcdef");
  driver_.tap(*page->step3Button());
  EXPECT_EQ(alertMessage(), "提示/请选择性别！/确定");
  closeAlert();
  chooseGender(*page, "女");
  struct Case {
    std::string password;
    std::string alert;
  };
  // The limits from both sides: 5 and 17 characters are refused, 6 and 16 get through to the next
  // question. For those two just the alert's title is listed.
  const Case cases[] = {{"abcde", "提示/密码最短6个字符！/确定"},
                        {std::string(17, 'x'), "提示/密码最长16个字符！/确定"},
                        {"abcdef", "温馨提示"},
                        {std::string(16, 'y'), "温馨提示"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.password);
    password.setText(c.password);
    driver_.tap(*page->step3Button());
    // Compares as many bytes as the expected text has, so a refusal is matched in full and "温馨提示"
    // as a mere beginning.
    EXPECT_EQ(alertMessage().substr(0, c.alert.size()), c.alert);
    closeAlert();
  }
  // A typed space is refused, as is a 17th character.
  password.setText(std::string(16, 'z'));
  type(password, "a");
  EXPECT_EQ(password.text(), std::string(16, 'z'));
  // closeAlert() answers with button 0, which on the "温馨提示" alert must not create the account.
  EXPECT_TRUE(server_.requests("323").empty());
}

TEST_F(RegistrationTest, DecliningThePictureCreatesTheAccountAndRunsTheRegisteredSteps) {
  server_.answer("323", Answer::entity(accountAnswer()));
  auto page = toProfile();
  chooseGender(*page, "男");
  page->m_parssWordTf()->setText("zorvi-c3");
  // Discards the lines logged so far, among them the "105" from toProfile(), so that the codes
  // read below start with the account request.
  base::log::takeCaptured();
  driver_.tap(*page->step3Button());
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("323", 1));
  // With no picture chosen img is empty, and with no SMS step xcode is empty too. Gender goes out
  // as "0" for 男 and "1" for 女.
  EXPECT_EQ(server_.requests("323")[0].params(), (Json{{"username", "13800000009"},
                                                      {"img", ""},
                                                      {"password", "zorvi-c3"},
                                                      {"areaCode", "+86"},
                                                      {"gender", "0"},
                                                      {"xcode", ""},
                                                      {"inviterUserid", ""},
                                                      {"deviceToken", GameCommon::shareGameCommon().deviceToken()},
                                                      {"appType", "production"}}));
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<BangdingRolesViewController*>(stack()->topViewController()); }));
  auto& defaults = base::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey("MyPhoneNum"), "13800000009");
  EXPECT_EQ(defaults.stringForKey("MyUserId"), "10003");
  EXPECT_EQ(defaults.stringForKey("MyToken"), "sess-new-5e");
  ASSERT_TRUE(server_.waitForRequests("516", 1));
  // Runs the work still queued, so that the requests it makes are in the log before the codes are
  // read.
  base::drainAllLoops();
  // The last "391": the binding screen asks for the games catalogue it lists (none is cached).
  const std::vector<std::string> expected = {"323", "116", "154", "391", "316", "516", "391"};
  std::vector<std::string> seen;
  for (const std::string& code : sentCodes()) {
    // Codes outside the expected list are ignored, so unrelated requests may come in between.
    // Repeats are kept, so a second "116", say, would make the comparison fail.
    if (std::find(expected.begin(), expected.end(), code) != expected.end()) seen.push_back(code);
  }
  EXPECT_EQ(seen, expected);
  const std::string log = base::log::takeCaptured();
  EXPECT_EQ(log.find("zorvi-c3"), std::string::npos);
  EXPECT_EQ(log.find("sess-new-5e"), std::string::npos);
}

TEST_F(RegistrationTest, ARefusedAnswerStoresNothingAndAGarbledOneShowsTheFailure) {
  // The two answers are used up in order: the first attempt is refused with code 4001, the second
  // gets a user id containing a slash and no user data at all.
  server_.answerOnce("323", Answer::entity("bad", "4001"));
  server_.answerOnce("323", Answer::entity(Json{{"token", {{"userid", "a/b"}, {"token", "t"}}}}));
  auto page = toProfile();
  chooseGender(*page, "女");
  page->m_parssWordTf()->setText("zorvi-c3");
  driver_.tap(*page->step3Button());
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("323", 1));
  EXPECT_EQ(server_.requests("323")[0].param("gender"), "1");
  // The refusal shows as a toast; then the overlay is gone.
  ASSERT_TRUE(waitFor([&] { return page->showLabel() != nullptr && page->showLabel()->superview() != nullptr; }));
  // Gives the toast and the overlay time to go, since the page must take the next tap.
  driver_.wait(2);
  driver_.tap(*page->step3Button());
  ASSERT_TRUE(driver_.pressAlertButton("确定"));
  ASSERT_TRUE(server_.waitForRequests("323", 2));
  ASSERT_TRUE(waitFor([] { return ui::AlertView::visibleAlert() != nullptr; }));
  EXPECT_EQ(alertMessage(), "提示/登陆失败/确定");
  // SetUp removed this key, so a value here could come only from one of the two failed attempts.
  EXPECT_FALSE(base::UserDefaults::standard().stringForKey("MyUserId").has_value());
  EXPECT_EQ(page->currentPage(), 2);
}

TEST_F(RegistrationTest, APickedPictureIsTheCentredSquareAndWrittenForUpload) {
  auto page = toProfile();
  // No library on this device.
  driver_.tap(*page->m_photoButton());
  // No picture source has been installed yet, so choosing the library ends in an alert.
  ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
  EXPECT_EQ(alertMessage(), "温馨提示/您的设备不支持相册/了解");
  closeAlert();
  const auto file = test::temporaryHome() / "wide.png";
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the picker hands it over.
  std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::redColor(), {300, 200})->pngData();
  // The path is captured by value because the function runs later, when the action sheet's button
  // is pressed.
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                 [file](device::ImagePicker::Answer answer) { answer(file); });
  driver_.tap(*page->m_photoButton());
  ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
  ASSERT_TRUE(waitFor([&] { return page->imagePath().has_value(); }));
  EXPECT_EQ(*page->imagePath(), NewRegisterViewController::pictureFilePath());
  auto written = ui::Image::fromFile(*page->imagePath());
  // The square's side is the shorter edge: a 300 by 200 picture is written as 200 by 200.
  EXPECT_EQ(written->pixelWidth(), 200);
  EXPECT_EQ(written->pixelHeight(), 200);
}

// The picker reads the installed file; tests point the resources at their own.
class CountriesControllerTest : public SignInTest {
 protected:
  void SetUp() override {
    SignInTest::SetUp();
    folder_ = test::temporaryHome() / "countries-res";
    std::filesystem::create_directories(folder_);
    // The old value is copied into a string, because the pointer getenv() returns may no longer be
    // valid after the setenv() below.
    previous_ = getenv("ZORVI_RESOURCES") ? std::optional<std::string>(getenv("ZORVI_RESOURCES")) : std::nullopt;
    setenv("ZORVI_RESOURCES", folder_.c_str(), 1);
  }
  // A variable that was not set before is removed again rather than set to an empty text, which
  // getenv() would report as present.
  void TearDown() override {
    if (previous_) setenv("ZORVI_RESOURCES", previous_->c_str(), 1);
    else unsetenv("ZORVI_RESOURCES");
    SignInTest::TearDown();
  }
  // Replaces the file's whole content and closes it at the end of the statement. Call it before
  // picker(), as the tests expect the list to be filled once the screen is open.
  void write(const std::string& text) { std::ofstream(folder_ / "countries.json") << text; }
  std::shared_ptr<CountriesController> picker() { return open<CountriesController>(); }

  std::filesystem::path folder_;
  std::optional<std::string> previous_;
};

// Keeps its own copy of the chosen entry, so it can be checked independently of the list.
struct Chosen : CountriesControllerDelegate {
  base::Json entry;
  void selectCountrie(CountriesController&, const base::Json& countrie) override { entry = countrie; }
};

TEST_F(CountriesControllerTest, GroupsInLocalisedOrderAndSearchesByNameAndCode) {
  write(R"([{"nationName": "中国", "nationNum": "+86", "nameSort": "Z"},
            {"nationName": "阿富汗", "nationNum": "+93", "nameSort": "A"},
            {"nationName": "中非", "nationNum": "+236", "nameSort": "k"},
            {"nationName": "美国", "nationNum": "+1", "nameSort": "M"},
            {"nationName": "加拿大", "nationNum": "+1", "nameSort": "J"},
            {"nationName": "安道尔", "nationNum": "+376", "nameSort": "A"},
            {"nationName": "八六岛", "nationNum": "+86", "nameSort": "B"}])");
  auto list = picker();
  // The lower-case "k" stands between J and M; ordering by byte values would put it after Z.
  EXPECT_EQ(list->sortedKeys(), (std::vector<std::string>{"A", "B", "J", "k", "M", "Z"}));
  EXPECT_EQ(list->sections().at("A")[0]["nationName"], "阿富汗");
  EXPECT_EQ(list->sections().at("A")[1]["nationName"], "安道尔");

  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& entry : list->searctResults()) out.push_back(entry["nationName"]);
    return out;
  };
  // The plus sign may be left out. Matches come in the file's order, not the sections': 中国 (Z)
  // precedes 八六岛 (B).
  list->filterContentForSearchText("86");
  EXPECT_EQ(names(), (std::vector<std::string>{"中国", "八六岛"}));
  list->filterContentForSearchText("+1");
  EXPECT_EQ(names(), (std::vector<std::string>{"美国", "加拿大"}));
  list->filterContentForSearchText("中");
  EXPECT_EQ(names(), (std::vector<std::string>{"中国", "中非"}));
  list->filterContentForSearchText("无此地");
  EXPECT_TRUE(names().empty());

  Chosen chosen;
  list->setDelegate(&chosen);
  // Section 5 is the sixth key, "Z", whose single row is 中国.
  list->didSelectRow(*list->m_TableView(), ui::IndexPath{5, 0});
  EXPECT_EQ(chosen.entry["nationNum"], "+86");
  // chosen is destroyed at the end of this test while the stack still holds the list, so the list
  // must let go of the pointer first.
  list->setDelegate(nullptr);
}

TEST_F(CountriesControllerTest, AMissingOrNonArrayFileGivesAnEmptyList) {
  // Three kinds of bad input: no file at all, for which the empty string stands, valid JSON that
  // is an object, and an array that breaks off.
  for (const char* text : {"", R"({"nationName": "中国"})", "[1, 2"}) {
    SCOPED_TRACE(text);
    if (*text) write(text);
    else std::filesystem::remove(folder_ / "countries.json");
    auto list = picker();
    EXPECT_TRUE(list->m_dataResult().empty());
    EXPECT_EQ(list->m_TableView()->numberOfSections(), 0);
    // Takes this round's picker off the stack, so that the next one opens over the introduction
    // again.
    stack()->popViewController(false);
    driver_.finishTransitions();
  }
}

}  // namespace

namespace {

TEST_F(RegistrationTest, TheDocumentLinksShowTheInstalledTexts) {
  auto page = screen();
  driver_.tap(*page->privacyButton());
  driver_.finishTransitions();
  auto* privacy = dynamic_cast<ShowTextViewController*>(stack()->topViewController());
  ASSERT_NE(privacy, nullptr);
  EXPECT_EQ(privacy->myViewTitle(), "隐私政策");
  EXPECT_NE(privacy->textView()->text().find("手机号码"), std::string::npos);
  // The second link is on the registration page, which has to be on top again before it can be
  // tapped.
  stack()->popViewController(false);
  driver_.finishTransitions();
  driver_.tap(*page->protocolButton());
  driver_.finishTransitions();
  auto* terms = dynamic_cast<ShowTextViewController*>(stack()->topViewController());
  ASSERT_NE(terms, nullptr);
  EXPECT_EQ(terms->myViewTitle(), "用户协议");
  EXPECT_NE(terms->textView()->text().find("Zorvi 用户协议"), std::string::npos);
  // A name that would leave the resources folder reads nothing.
  EXPECT_FALSE(ShowTextViewController::documentText("../privacy").has_value());
}

TEST(SignInResourcesTest, TheCountriesFileAndPicturesAreInstalled) {
  CountriesController list;
  // No program is launched and no screen is opened here, so the test loads the list itself.
  list.requestGameService();
  list.filterContentForSearchText("中国");
  ASSERT_FALSE(list.searctResults().empty());
  EXPECT_EQ(list.searctResults()[0]["nationNum"], "+86");
  EXPECT_GT(list.m_dataResult().size(), 200u);
  for (const char* name : {"blue_button_normal", "blue_button_click", "gray_button_normal", "gray_button",
                           "gray_button_click", "text_bg", "table_top", "table_bottom", "arrow_bottom", "_png_11",
                           "_png_09", "touxiang_03", "未标题-1_03", "nannv", "boyZhu", "girlZhu", "suo", "doubi",
                           "touxiang_14", "backButton"}) {
    EXPECT_FALSE(ui::Image::named(name)->isEmpty()) << name;
  }
}

}  // namespace

namespace {

TEST_F(RegistrationTest, ANewPictureAfterAnUploadDropsTheKeptKey) {
  server_.answer("323", Answer::entity("refused", "4001"));
  auto page = toProfile();
  chooseGender(*page, "女");
  page->m_parssWordTf()->setText("zorvi-c3");
  // The upload service reports the stored key; the refused account request keeps it.
  page->uploadSucceeded(NewRegisterViewController::pictureFilePath(), Json{{"key", "k-first"}});
  // The upload's result is passed to the page directly, and that alone sends the account request
  // with the new key as img; no button is tapped.
  ASSERT_TRUE(server_.waitForRequests("323", 1));
  EXPECT_EQ(server_.requests("323")[0].param("img"), "k-first");
  // The key outlasts the refusal, as the picture it belongs to is already uploaded.
  EXPECT_EQ(page->imgID(), "k-first");
  // Until the refusal has hidden the overlay the page takes no touches.
  ASSERT_TRUE(waitFor([&] { return !page->hud->isShowing() || page->hud->alpha() == 0; }));

  const auto file = test::temporaryHome() / "second.png";
  std::ofstream(file, std::ios::binary) << ui::Image::solidColor(ui::Color::blueColor(), {40, 40})->pngData();
  device::ImagePicker::setSource(device::ImagePickerSourceType::PhotoLibrary,
                                 [file](device::ImagePicker::Answer answer) { answer(file); });
  driver_.wait(2);
  driver_.tap(*page->m_photoButton());
  ASSERT_TRUE(driver_.pressActionSheetButton("相册"));
  // The kept key belongs to the earlier picture, so choosing another must clear it; otherwise the
  // next account request would name the old one.
  ASSERT_TRUE(waitFor([&] { return !page->imgID().has_value(); }));
  EXPECT_TRUE(page->imagePath().has_value());
}

}  // namespace

}  // namespace registration_screens_test
