/*
 * Checks alerts and action sheets by what their delegates hear, how their buttons are numbered and
 * which window has the key status. A test shows the alert or sheet over an ordinary app window,
 * presses a button through UiTestDriver or taps beside it, and compares the recorder's log with
 * the expected calls in order. Delegates are held weakly, so a test keeps its recorder in a
 * variable for as long as it wants calls. Dismissal takes time: the driver has to move on by the
 * fade or slide duration before didDismiss is heard.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/ActionSheet.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/TextField.h"
#include "ui/UiTestDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace alert_view_test {

namespace {

using Log = std::vector<std::string>;

// Writes each call as a line of text, so that one comparison covers which calls came, their order
// and their indexes. The tag is read from the alert passed in, which shows that it is the one the
// test set up.
struct AlertRecorder : ui::AlertViewDelegate {
  Log calls;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t index) override {
    calls.push_back(fmt::format("clicked {} tag {}", index, alert.tag()));
  }
  void willDismissWithButtonIndex(ui::AlertView&, int64_t index) override {
    calls.push_back(fmt::format("willDismiss {}", index));
  }
  void didDismissWithButtonIndex(ui::AlertView&, int64_t index) override {
    calls.push_back(fmt::format("didDismiss {}", index));
  }
};

// The title is looked up in the sheet during the callback, so an entry shows that the index
// reported belongs to the button pressed.
struct SheetRecorder : ui::ActionSheetDelegate {
  Log calls;
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t index) override {
    calls.push_back(fmt::format("clicked {} {}", index, sheet.buttonTitleAtIndex(index)));
  }
  void didDismissWithButtonIndex(ui::ActionSheet&, int64_t index) override {
    calls.push_back(fmt::format("didDismiss {}", index));
  }
};

// The app's own window with a plain controller, key and visible.
struct AppWindow {
  // Made key up front so that a test can see an alert take the key status and hand it back.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ui::ViewController> root = std::make_shared<ui::ViewController>();
  AppWindow() {
    window->setRootViewController(root);
    window->makeKeyAndVisible();
  }
};

TEST(AlertViewTest, ButtonIndexesPutTheCancelButtonFirst) {
  // An index of -1 means that the alert has no button of that kind.
  struct Case {
    std::string name;
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    Log titles;
    int64_t cancelIndex;
    int64_t firstOther;
  };
  // With a cancel button the others start at 1, so the first case gives 0 for cancel and 1 and 2
  // for the others. Without one they start at 0.
  const std::vector<Case> cases = {
      {"cancel and two others", "别烦我啦!", {"鼓励一下", "提点意见"},
       {"别烦我啦!", "鼓励一下", "提点意见"}, 0, 1},
      {"no cancel", std::nullopt, {"确定"}, {"确定"}, -1, 0},
      {"only cancel", "知道啦", {}, {"知道啦"}, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto alert = std::make_shared<ui::AlertView>("提示", "", std::weak_ptr<ui::AlertViewDelegate>(),
                                                 c.cancel, c.others);
    Log titles;
    for (int64_t i = 0; i < alert->numberOfButtons(); ++i) titles.push_back(alert->buttonTitleAtIndex(i));
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(alert->cancelButtonIndex(), c.cancelIndex);
    EXPECT_EQ(alert->firstOtherButtonIndex(), c.firstOther);
    // One past the last index gives an empty title rather than an error.
    EXPECT_EQ(alert->buttonTitleAtIndex(alert->numberOfButtons()), "");
    // A button added later goes to the end, so its index is the former count: 3 in the first case,
    // 1 in the other two.
    EXPECT_EQ(alert->addButtonWithTitle("追加"), static_cast<int64_t>(c.titles.size()));
  }
}

TEST(AlertViewTest, PressingAButtonTellsTheDelegateAndRestoresTheKeyWindow) {
  AppWindow app;
  auto recorder = std::make_shared<AlertRecorder>();
  auto alert = std::make_shared<ui::AlertView>("温馨提示", "小伙伴们，新版本感觉还给力吗？", recorder,
                                               "别烦我啦!",
                                               std::vector<std::string>{"鼓励一下", "提点意见"});
  alert->setTag(123);
  alert->show();
  EXPECT_TRUE(alert->isVisible());
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), alert.get());
  // The alert brings its own window, which takes the key status from the app's window while it is
  // up.
  EXPECT_TRUE(alert->alertWindow()->isKeyWindow());
  EXPECT_EQ(alert->alertWindow()->windowLevel(), ui::kWindowLevelAlert);

  ui::UiTestDriver driver;
  // A title no button has makes the driver return false without pressing anything; the log below
  // starts with the second press.
  EXPECT_FALSE(driver.pressAlertButton("没有这个"));
  ASSERT_TRUE(driver.pressAlertButton("提点意见"));
  // Cancel is 0 and the first other button 1, so this one is 2. didDismiss is already in the log,
  // so the press returns only after the alert has gone.
  EXPECT_EQ(recorder->calls, (Log{"clicked 2 tag 123", "willDismiss 2", "didDismiss 2"}));
  EXPECT_FALSE(alert->isVisible());
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_TRUE(app.window->isKeyWindow());
}

TEST(AlertViewTest, DismissInCodeSkipsTheClickAndTheDelegateMayBeGone) {
  AppWindow app;
  auto recorder = std::make_shared<AlertRecorder>();
  // Without a cancel button the single other button has index 0, which is the index dismissed
  // below.
  auto alert = std::make_shared<ui::AlertView>("提示", "由于版本过旧", recorder, std::nullopt,
                                               std::vector<std::string>{"确定"});
  alert->show();
  // Animated, so willDismiss comes at once and didDismiss only after the fade. No click is logged,
  // because no button was pressed.
  alert->dismissWithClickedButtonIndex(0, true);
  // Still fading.
  EXPECT_EQ(recorder->calls, Log{"willDismiss 0"});
  ui::UiTestDriver().wait(ui::AlertView::kFadeDuration);
  EXPECT_EQ(recorder->calls, (Log{"willDismiss 0", "didDismiss 0"}));

  // A delegate released while its alert is up is not called.
  auto gone = std::make_shared<AlertRecorder>();
  auto second = std::make_shared<ui::AlertView>("提示", "", gone, "确定");
  second->show();
  // Releases the only strong reference. The alert's weak one expires, and the press below must
  // still close the alert.
  gone.reset();
  EXPECT_TRUE(ui::UiTestDriver().pressAlertButton("确定"));
  EXPECT_FALSE(second->isVisible());
}

TEST(AlertViewTest, AlertsWaitForTheOneOnScreenAndBlockTheAppBeneath) {
  AppWindow app;
  int appTaps = 0;
  // Large enough to lie under the point tapped below, so that only something above it can keep the
  // tap away.
  auto appButton = std::make_shared<ui::Button>(ui::Rect::make(0, 0, 320, 568));
  appButton->addTarget([&](ui::Control&) { ++appTaps; }, ui::ControlEvents::TouchUpInside);
  app.root->view()->addSubview(appButton);

  auto first = std::make_shared<ui::AlertView>("一", "", std::weak_ptr<ui::AlertViewDelegate>(), "好");
  auto second = std::make_shared<ui::AlertView>("二", "", std::weak_ptr<ui::AlertViewDelegate>(), "好");
  first->show();
  // The second alert waits while the first is on screen.
  second->show();
  EXPECT_TRUE(first->isVisible());
  EXPECT_FALSE(second->isVisible());

  ui::UiTestDriver driver;
  driver.tap(ui::Point{20, 20});  // on the dimmed backdrop, over the app's button
  EXPECT_EQ(appTaps, 0);

  driver.pressAlertButton("好");
  // The second comes up by itself once the first has gone. Both buttons have the same title, so
  // the alert's identity is what tells the two presses apart.
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), second.get());
  driver.pressAlertButton("好");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  // The same tap as before now reaches the button, which proves that the alert, and not a badly
  // chosen point, held it back.
  driver.tap(ui::Point{20, 20});
  EXPECT_EQ(appTaps, 1);
}

TEST(AlertViewTest, TextInputStylesGiveTheirFields) {
  struct Case {
    ui::AlertViewStyle style;
    // The length is the number of fields expected, and each entry says whether that field hides
    // its text.
    std::vector<bool> secure;  // per field
  };
  const std::vector<Case> cases = {
      {ui::AlertViewStyle::Default, {}},
      {ui::AlertViewStyle::PlainTextInput, {false}},
      {ui::AlertViewStyle::SecureTextInput, {true}},
      {ui::AlertViewStyle::LoginAndPasswordInput, {false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto alert = std::make_shared<ui::AlertView>("输入", "", std::weak_ptr<ui::AlertViewDelegate>(),
                                                 "取消", std::vector<std::string>{"确定"});
    alert->setAlertViewStyle(c.style);
    for (size_t i = 0; i < c.secure.size(); ++i) {
      // Stops the test before the next line would follow a null pointer.
      ASSERT_NE(alert->textFieldAtIndex(static_cast<int64_t>(i)), nullptr);
      EXPECT_EQ(alert->textFieldAtIndex(static_cast<int64_t>(i))->isSecureTextEntry(), c.secure[i]);
    }
    // The index after the last expected field must give null, so a surplus field is noticed. For
    // the default style this is index 0.
    EXPECT_EQ(alert->textFieldAtIndex(static_cast<int64_t>(c.secure.size())), nullptr);
  }

  // What was typed is there when the delegate hears the button.
  struct Reader : ui::AlertViewDelegate {
    std::string seen;
    void clickedButtonAtIndex(ui::AlertView& alert, int64_t) override {
      // Read during the callback, so the text has to be still in its field when the click is
      // reported.
      seen = alert.textFieldAtIndex(0)->text();
    }
  };
  AppWindow app;
  auto reader = std::make_shared<Reader>();
  auto alert = std::make_shared<ui::AlertView>("备注", "", reader, "取消",
                                               std::vector<std::string>{"确定"});
  // The style is set before show(), and the field it brings is then filled through
  // textFieldAtIndex.
  alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
  alert->show();
  alert->textFieldAtIndex(0)->setText("老王");
  ui::UiTestDriver().pressAlertButton("确定");
  EXPECT_EQ(reader->seen, "老王");
}

TEST(ActionSheetTest, IndexesPutDestructiveFirstAndCancelLast) {
  // As with alerts, -1 stands for a kind of button that the sheet lacks.
  struct Case {
    std::string name;
    std::optional<std::string> cancel;
    std::optional<std::string> destructive;
    std::vector<std::string> others;
    Log titles;
    int64_t cancelIndex;
    int64_t destructiveIndex;
    int64_t firstOther;
  };
  // Destructive comes first, then the others, then cancel. With all kinds that is 0, then 1 and 2,
  // then 3; without a destructive button the others move up to 0 and cancel to 2.
  const std::vector<Case> cases = {
      {"all kinds", "取消", "删除", {"复制", "转发"}, {"删除", "复制", "转发", "取消"}, 3, 0, 1},
      {"no destructive", "取消", std::nullopt, {"拍照", "从相册选择"},
       {"拍照", "从相册选择", "取消"}, 2, -1, 0},
      {"no cancel", std::nullopt, "退出", {}, {"退出"}, -1, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto sheet = std::make_shared<ui::ActionSheet>("", std::weak_ptr<ui::ActionSheetDelegate>(),
                                                   c.cancel, c.destructive, c.others);
    Log titles;
    for (int64_t i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
    EXPECT_EQ(titles, c.titles);
    EXPECT_EQ(sheet->cancelButtonIndex(), c.cancelIndex);
    EXPECT_EQ(sheet->destructiveButtonIndex(), c.destructiveIndex);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), c.firstOther);
  }
}

TEST(ActionSheetTest, ButtonsAndTheBackdropReportTheirIndexes) {
  AppWindow app;
  auto recorder = std::make_shared<SheetRecorder>();
  auto sheet = std::make_shared<ui::ActionSheet>("操作", recorder, "取消", "删除",
                                                 std::vector<std::string>{"复制"});
  sheet->showInView(app.root->view().get());
  EXPECT_EQ(ui::UiTestDriver::visibleActionSheet(), sheet.get());
  ui::UiTestDriver driver;
  ASSERT_TRUE(driver.pressActionSheetButton("复制"));
  // The destructive button holds 0 and cancel 2, which leaves 1 for the one pressed.
  EXPECT_EQ(recorder->calls, (Log{"clicked 1 复制", "didDismiss 1"}));
  EXPECT_EQ(ui::UiTestDriver::visibleActionSheet(), nullptr);
  EXPECT_TRUE(app.window->isKeyWindow());

  // The same sheet is shown a second time, and the emptied log then holds only what the backdrop
  // causes.
  recorder->calls.clear();
  sheet->showInView(app.root->view().get());
  // Lets the sheet reach its place first, so that the tap lands beside a sheet that is fully up.
  driver.wait(ui::ActionSheet::kSlideDuration);
  driver.tap(ui::Point{160, 40});  // above the sheet
  driver.wait(ui::ActionSheet::kSlideDuration);
  // A tap on the backdrop is reported as a click on the cancel button, with that button's index.
  EXPECT_EQ(recorder->calls, (Log{"clicked 2 取消", "didDismiss 2"}));
  EXPECT_FALSE(sheet->isVisible());
}

TEST(ActionSheetTest, TheBlackStylesShowLightTextOnDarkButtonsSeeThroughOrSolid) {
  AppWindow app;
  // dark says whether the sheet and its buttons have a dark ground, solid whether that ground is
  // opaque.
  struct Case {
    ui::ActionSheetStyle style;
    bool dark;
    bool solid;
  };
  for (const Case c : {Case{ui::ActionSheetStyle::Default, false, true},
                       Case{ui::ActionSheetStyle::BlackTranslucent, true, false},
                       Case{ui::ActionSheetStyle::BlackOpaque, true, true}}) {
    SCOPED_TRACE(static_cast<int>(c.style));
    auto sheet = std::make_shared<ui::ActionSheet>("选择性别", std::weak_ptr<ui::ActionSheetDelegate>(), "取消",
                                                   std::nullopt, std::vector<std::string>{"女", "不限"});
    sheet->setActionSheetStyle(c.style);
    sheet->showInView(app.root->view().get());
    // Searched in the sheet itself, so the app's window cannot supply a button of that title.
    ui::Button* button = ui::UiTestDriver::findButton(*sheet, "女");
    ASSERT_NE(button, nullptr);
    const ui::Color title = button->titleColorForState(ui::ControlState::Normal);
    const ui::Color back = button->backgroundColor();
    // Light text on the dark buttons.
    EXPECT_TRUE(!c.dark || title == ui::Color::rgb(1, 1, 1));
    // The red part alone is enough to tell a light ground from a dark one here; 0.5 is the
    // dividing line.
    EXPECT_EQ(back.red < 0.5, c.dark);
    EXPECT_EQ(sheet->backgroundColor().red < 0.5, c.dark);
    // What lies behind shows through the see-through look only.
    EXPECT_EQ(back.alpha == 1, c.solid);
    // The default style's own background opacity is left open; only its button is held to being
    // solid.
    if (c.dark) {
      EXPECT_EQ(sheet->backgroundColor().alpha == 1, c.solid);
    }
    // The buttons still report their indexes.
    ui::UiTestDriver driver;
    // Pressing a button also closes the sheet, so the next style is shown with none on screen.
    ASSERT_TRUE(driver.pressActionSheetButton("不限"));
    EXPECT_FALSE(sheet->isVisible());
  }
}

}  // namespace

}  // namespace alert_view_test
