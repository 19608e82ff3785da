// The join application form: the reason proposed from the current character, the checks of the
// character and the reason, what is sent, and how the form ends.

#include <memory>
#include <string>
#include <vector>

#include "GroupPagesFixture.h"
#include "app/TempData.h"
#include "groups/SetUpGroupViewController.h"
#include "ui/AlertView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"

namespace group_pages::join_form_test {

namespace {

// Opens the form for joining group 510 with a known current character, presses OK and checks the
// alert, the request "232" and whether the form stays. SetUp sets the character before open builds
// the form, since the proposed text comes from it. pressOk is the common step: it returns an
// alert's message, or "" when the form raised none and the application should have gone out. The
// server's reply then decides the end: a refusal leaves the form in place with its text, an
// acceptance returns to the page beneath.
class JoinFormTest : public GroupPageTest {
 protected:
  void SetUp() override {
    GroupPageTest::SetUp();
    TempData::sharedInstance().setCharacterInfo(std::make_shared<Json>(
        Json{{"id", "c1001"}, {"gameid", "1"}, {"name", "晨风剑客"}, {"simpleRealm", "艾欧尼亚"}}));
  }

  // The group id is set before the form is shown and comes back as groupId in the requests.
  std::shared_ptr<SetUpGroupViewController> open() {
    auto form = std::make_shared<SetUpGroupViewController>();
    form->setGroupid("510");
    show(form);
    return form;
  }

  // Presses OK and returns the alert's message, or "" when none came up.
  std::string pressOk(SetUpGroupViewController& form) {
    // The OK button: the top bar's right one.
    ui::Button* ok = nullptr;
    for (const auto& view : form.view()->subviews()) {
      auto* button = dynamic_cast<ui::Button*>(view.get());
      // The button is recognised by its frame alone, top at 20 and width 65. If several matched,
      // the last would win, so a change to the top bar's layout has to be followed here.
      if (button && button->frame().minY() == 20 && button->frame().width() == 65) ok = button;
    }
    // EXPECT and an explicit return, because ASSERT can be used only in functions that return
    // void.
    EXPECT_NE(ok, nullptr);
    if (!ok) return "(no OK button)";
    driver_.tap(*ok);
    ui::AlertView* alert = ui::UiTestDriver::visibleAlert();
    if (!alert) return "";
    // Copied before the alert is dismissed below, since the alert may not outlive the press.
    const std::string message = alert->message();
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_TRUE(driver_.pressAlertButton("确定"));
    return message;
  }
};

TEST_F(JoinFormTest, TheReasonIsProposedFromTheCurrentCharacter) {
  auto form = open();
  // The realm and the name joined by a hyphen; the reason adds the request and a line break to the
  // same text.
  EXPECT_EQ(form->m_searchTf()->text(), "艾欧尼亚-晨风剑客");
  EXPECT_EQ(form->m_textView()->text(), "艾欧尼亚-晨风剑客 申请入群\n");
  EXPECT_TRUE(form->m_textView()->isFirstResponder());
  EXPECT_EQ(form->placeholderL()->text(), "");

  // Without a character both halves are empty and the application can still go out.
  stack_.reset();
  TempData::sharedInstance().setCharacterInfo(nullptr);
  server_.answer("232", Answer::entity(""));
  form = open();
  EXPECT_EQ(form->m_searchTf()->text(), "-");
  EXPECT_EQ(form->m_textView()->text(), "- 申请入群\n");
  // The lone "-" left by two empty halves still counts as a chosen character, so no alert comes
  // up.
  EXPECT_EQ(pressOk(*form), "");
  ASSERT_TRUE(server_.waitForRequests("232", 1));
  EXPECT_EQ(server_.requests("232")[0].params(),
            (Json{{"msg", "- 申请入群\n"}, {"groupId", "510"}, {"characterId", ""}, {"gameid", ""}}));
}

TEST_F(JoinFormTest, TheChecksComeInOrderAndTheReasonGoesOutAsTyped) {
  // A refusal for each application keeps the same form open through all the cases; an acceptance
  // would end it after the first.
  server_.answer("232", Answer::entity("", "100088"));
  auto form = open();
  struct Case {
    const char* name;
    std::string character;
    std::string reason;
    // The alert's message; "" when the application is sent.
    std::string alert;
  };
  const std::string han30 = [] {
    std::string s;
    for (int i = 0; i < 30; ++i) s += "申";
    return s;
  }();
  // The length cases fit a count of two for a Chinese character and one for an ASCII one, up to
  // 60: 30 × 2 passes, 31 × 2 = 62 does not, and 61 letters do not. A single blank is refused but
  // two are sent. The last case fails both checks and gets the character's message, which shows
  // that the character is checked first.
  const std::vector<Case> cases = {
      {"30 Chinese characters", "艾欧尼亚-晨风剑客", han30, ""},
      {"31 Chinese characters", "艾欧尼亚-晨风剑客", han30 + "请", "输入字数超过上限，请修改！"},
      {"60 ASCII characters", "艾欧尼亚-晨风剑客", std::string(60, 'a'), ""},
      {"61 ASCII characters", "艾欧尼亚-晨风剑客", std::string(61, 'a'), "输入字数超过上限，请修改！"},
      {"one blank", "艾欧尼亚-晨风剑客", " ", "请填写申请"},
      {"empty reason", "艾欧尼亚-晨风剑客", "", "请填写申请"},
      {"two blanks", "艾欧尼亚-晨风剑客", "  ", ""},
      {"blanks and breaks kept", "艾欧尼亚-晨风剑客", " 带我上分\n ", ""},
      {"character only blanks and breaks", " \r\n ", "理由", "选择角色"},
      {"character emptied, reason empty too", "", "", "选择角色"},
  };
  // Counts the cases that should reach the server, four of the ten, and so also indexes the latest
  // request.
  size_t sent = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->m_searchTf()->setText(c.character);
    form->m_textView()->setText(c.reason);
    EXPECT_EQ(pressOk(*form), c.alert);
    if (!c.alert.empty()) continue;
    ++sent;
    ASSERT_TRUE(server_.waitForRequests("232", sent));
    // The reason must match to the last blank and line break. The character's id comes from the
    // current character and not from the text in the field.
    EXPECT_EQ(server_.requests("232")[sent - 1].params(),
              (Json{{"msg", c.reason}, {"groupId", "510"}, {"characterId", "c1001"}, {"gameid", "1"}}));
    // Refused by the server: the form stays with the text as it was.
    ASSERT_TRUE(test::pumpMainUntil([&] {
      driver_.wait(0.5);
      return form->hud && !form->hud->isShowing();
    }));
    EXPECT_EQ(top(), form.get());
    EXPECT_EQ(form->m_textView()->text(), c.reason);
  }
  // Catches a request sent by one of the cases that raised an alert, which the loop skips over.
  EXPECT_EQ(server_.requests("232").size(), sent);
}

TEST_F(JoinFormTest, AnAcceptedApplicationEndsTheForm) {
  server_.answer("232", Answer::entity(""));
  auto form = open();
  EXPECT_EQ(pressOk(*form), "");
  ASSERT_TRUE(test::pumpMainUntil([&] { return top() == second_.get(); }));
  // The local pointer keeps the form alive after it has left the stack, so its toast can still be
  // examined.
  ASSERT_NE(form->showWindowView(), nullptr);
  EXPECT_TRUE(shows(*form->showWindowView(), "提交成功"));
}

TEST_F(JoinFormTest, ThePlaceholderShowsOnlyForADeletionOnAnEmptyReason) {
  auto form = open();
  auto& reason = *form->m_textView();
  struct Step {
    std::string before;
    std::string replacement;
    std::string placeholder;
  };
  // Deleting the only letter leaves the placeholder empty; a deletion with nothing left to delete
  // shows it; typing a letter clears it again. The third step relies on the second having set it.
  for (const Step& step : std::vector<Step>{{"a", "", ""},
                                            {"", "", SetUpGroupViewController::kPlaceholder},
                                            {"", "b", ""}}) {
    reason.setText(step.before);
    // The delegate method is called directly with a range over the whole text, {0, 1} for "a" and
    // {0, 0} for an empty reason. It must allow the change each time, whatever it does to the
    // placeholder.
    EXPECT_TRUE(form->shouldChangeTextInRange(reason, {0, reason.text().size()}, step.replacement));
    EXPECT_EQ(form->placeholderL()->text(), step.placeholder) << step.before << "|" << step.replacement;
  }
}

}  // namespace

}  // namespace group_pages::join_form_test
