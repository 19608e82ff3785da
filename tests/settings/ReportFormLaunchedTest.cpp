// The report form in the program launched on the stand-ins, reached as a person reaches it: from
// a friend's chat, his page and its menu. Typing the reason and then touching the form anywhere
// outside the text closes the keyboard, so the evidence button and the rest of the form can be
// seen again; a touch into the text keeps it open.

#include <gtest/gtest.h>

#include "settings/ReportViewController.h"
#include "support/app/LaunchedApp.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

namespace report_form_launched_test {

namespace {

using test::LaunchedApp;

constexpr ui::Point kTopRight{288, 42};

TEST(ReportFormLaunchedTest, ATouchOutsideTheReasonClosesTheKeyboard) {
  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  ASSERT_TRUE(app.selectTab(3));
  ASSERT_TRUE(app.tapText("北辰"));
  app.tap(kTopRight);  // his page
  ASSERT_TRUE(app.waitUntil([] { return LaunchedApp::showsText("聊天"); }));
  app.tap(kTopRight);  // its menu
  ASSERT_TRUE(app.tapText("举报"));
  auto* form = app.frontmostAs<ReportViewController>();
  ASSERT_NE(form, nullptr) << "no report form";

  ui::TextView& reason = *form->textView()->textView();
  const struct {
    const char* what;
    ui::Point touch;
    bool keyboardStays;
  } touches[] = {
      {"into the reason", {160, 120}, true},
      {"on the evidence hint", {200, 221}, false},
      {"on the empty form below", {160, 400}, false},
  };
  for (const auto& touch : touches) {
    SCOPED_TRACE(touch.what);
    ASSERT_TRUE(app.tap(reason));
    ASSERT_TRUE(app.type("骗子"));
    ASSERT_EQ(LaunchedApp::firstResponder(), &reason) << "the reason does not take the typing";
    app.tap(touch.touch);
    EXPECT_EQ(LaunchedApp::firstResponder() == &reason, touch.keyboardStays);
  }
  EXPECT_EQ(reason.text(), "骗子骗子骗子") << "typing was lost";
}

}  // namespace

}  // namespace report_form_launched_test
