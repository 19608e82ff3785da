// The desktop program's window under a virtual X display: the start-up screens, real pointer
// taps and wheel steps through the X server, the input method's typing, the life cycle and the
// clipboard.

#include <memory>
#include <string>
#include <vector>

#include <gtk/gtk.h>

#include "DesktopFixture.h"
#include "app/AppDelegate.h"
#include "app/TypingLimit.h"
#include "app/Custom_tabbar.h"
#include "app/screen/IntroduceViewController.h"
#include "base/Clock.h"
#include "base/UserDefaults.h"
#include "base/RunLoop.h"
#include "desktop/Compositor.h"
#include "desktop/GtkFrameConfinement.h"
#include "desktop/GtkPhoneWindow.h"
#include "groups/BuildGroupViewController.h"
#include "support/FakeAppServer.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/DatePicker.h"
#include "ui/PickerView.h"
#include "ui/NavigationController.h"
#include "ui/Pasteboard.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"
#include "ui/TouchDispatcher.h"
#include "ui/UiTestDriver.h"
#include "ui/WebView.h"
#include "ui/Window.h"

namespace desktop_window_test {

namespace {

using test::DesktopFixture;

void desktopSignIn() {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", "10001");
  defaults.setString("MyToken", "token-of-10001");
}

// The screen presented over the tab bar (the introduction's navigation stack), or nullptr.
ui::ViewController* desktopPresentedScreen() {
  auto* navigation =
      dynamic_cast<ui::NavigationController*>(Custom_tabbar::showTabBar().presentedViewController());
  return navigation != nullptr ? navigation->topViewController() : nullptr;
}

// The middle of a tab's button in screen points.
ui::Point desktopTabCenter(int64_t index) {
  Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
  const auto& button = tabBar.tab_btn()[static_cast<size_t>(index)];
  const ui::Rect bounds = button->bounds();
  return button->convertPointToView({bounds.midX(), bounds.midY()}, nullptr);
}

// A delegate that also records the life-cycle calls it gets.
class DesktopRecordingDelegate : public AppDelegate {
 public:
  std::vector<std::string> calls;
  void didBecomeActive(ui::Application&) override { calls.push_back("active"); }
  void willResignActive(ui::Application&) override { calls.push_back("resign"); }
  void didEnterBackground(ui::Application&) override { calls.push_back("background"); }
  void willEnterForeground(ui::Application&) override { calls.push_back("foreground"); }
  void willTerminate(ui::Application&) override { calls.push_back("terminate"); }
};

class DesktopTableSource : public ui::TableViewDataSource {
 public:
  int64_t numberOfRows(ui::TableView&, int64_t) override { return 60; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath&) override {
    auto cell = table.dequeueReusableCell("row");
    return cell ? cell : std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
};

class DesktopRefusingField : public ui::TextFieldDelegate {
 public:
  bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& text) override {
    return text.find("禁") == std::string::npos;
  }
};

class DesktopWindowTest : public DesktopFixture {};

TEST_F(DesktopWindowTest, StartsOnTheIntroductionOrTheTabBarAndShotsThePhoneScreen) {
  struct Case {
    bool signedIn;
    bool introduction;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.signedIn ? "signed in" : "nobody signed in");
    if (c.signedIn) desktopSignIn();
    openWindow(std::make_shared<AppDelegate>());
    ASSERT_TRUE(delegate->window);
    EXPECT_EQ(ui::Window::keyWindow(), delegate->window.get());
    Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
    EXPECT_EQ(delegate->window->rootViewController().get(), &tabBar);
    ASSERT_EQ(tabBar.viewControllers().size(), 5u);
    EXPECT_EQ(tabBar.tab_btn().size(), 5u);
    EXPECT_EQ(tabBar.selectedIndex(), 0);
    EXPECT_EQ(dynamic_cast<IntroduceViewController*>(desktopPresentedScreen()) != nullptr, c.introduction);
    EXPECT_EQ(tabBar.presentedViewController() != nullptr, c.introduction);

    const std::string png = window->compositor().pngData();
    EXPECT_EQ(pngSize(png), (std::pair<int, int>{640, 1136}));
    const auto path = test::temporaryHome() / (c.signedIn ? "tabs.png" : "introduction.png");
    EXPECT_TRUE(window->compositor().writePng(path));
    window.reset();
    delegate.reset();
    ui::Application::shared().resetForTesting();
    Custom_tabbar::resetForTesting();
    base::UserDefaults::standard().removeObjectForKey("MyUserId");
    base::UserDefaults::standard().removeObjectForKey("MyToken");
  }
}

TEST_F(DesktopWindowTest, SignedInTheChatAsksTheAppServerForItsAddressOnceTheWindowIsActive) {
  test::FakeAppServer server;
  setenv("ZORVI_APP_SERVER", server.baseUrl().c_str(), 1);
  server.answer("116", test::FakeAppServer::Answer::entity(nullptr, "9"));
  desktopSignIn();
  // The window's activation finds the chat disconnected and connects it.
  openWindow(std::make_shared<AppDelegate>());
  EXPECT_TRUE(server.waitForRequests("116", 1));
}

TEST_F(DesktopWindowTest, APointerTapOnTheThirdTabSelectsIt) {
  desktopSignIn();
  openWindow(std::make_shared<AppDelegate>());
  Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
  ASSERT_EQ(tabBar.selectedIndex(), 0);
  ASSERT_TRUE(click(desktopTabCenter(2))) << "xdotool failed";
  EXPECT_TRUE(pumpUntil([&] { return tabBar.selectedIndex() == 2; }));
  EXPECT_TRUE(tabBar.tab_btn()[2]->isSelected());
  EXPECT_FALSE(tabBar.tab_btn()[0]->isSelected());
  EXPECT_EQ(base::UserDefaults::standard().integerForKey(Custom_tabbar::kTabIdKey), 2);
  // The change is painted.
  EXPECT_TRUE(settle());
}

TEST_F(DesktopWindowTest, ABrokenPointerGrabCancelsTheTouch) {
  desktopSignIn();
  openWindow(std::make_shared<AppDelegate>());
  Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
  ui::TouchDispatcher& touches = delegate->window->touchDispatcher();
  auto* lastTab = dynamic_cast<ui::Control*>(tabBar.tabBarView()->subviews()[4].get());
  ASSERT_NE(lastTab, nullptr);
  int lastTabTaps = 0;
  lastTab->addTarget(this, "count", [&](ui::Control&) { ++lastTabTaps; }, ui::ControlEvents::TouchUpInside);
  ASSERT_TRUE(press(desktopTabCenter(4), true));
  ASSERT_TRUE(pumpUntil([&] { return touches.activeTouchCount() == 1; }));

  // Another client takes the pointer: the finger is cancelled, and its release taps nothing.
  GdkEvent* broken = gdk_event_new(GDK_GRAB_BROKEN);
  broken->grab_broken.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window->canvas())));
  broken->grab_broken.keyboard = FALSE;
  gdk_event_set_device(broken, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(broken);
  gdk_event_free(broken);
  EXPECT_EQ(touches.activeTouchCount(), 0u);

  ASSERT_TRUE(press(desktopTabCenter(4), false));
  ASSERT_TRUE(click(desktopTabCenter(1)));
  EXPECT_TRUE(pumpUntil([&] { return tabBar.selectedIndex() == 1; }));
  EXPECT_EQ(lastTabTaps, 0);
  EXPECT_FALSE(tabBar.tab_btn()[4]->isSelected());
  lastTab->removeTarget(this, "count", ui::ControlEvents::TouchUpInside);
}

TEST_F(DesktopWindowTest, TheWheelScrollsTheTableUnderThePointerWithinItsContent) {
  openWindow(std::make_shared<AppDelegate>());
  ui::ViewController* screen = desktopPresentedScreen();
  ASSERT_NE(screen, nullptr);
  DesktopTableSource source;
  auto table = std::make_shared<ui::TableView>(ui::Rect::make(0, 100, 320, 300));
  table->setDataSource(&source);
  screen->view()->addSubview(table);
  table->reloadData();
  ASSERT_TRUE(settle());

  ASSERT_TRUE(wheel({160, 250}, 3)) << "xdotool failed";
  EXPECT_TRUE(pumpUntil([&] { return table->contentOffset().y >= 3 * desktop::GtkPhoneWindow::kWheelStep; }));
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 3 * desktop::GtkPhoneWindow::kWheelStep);
  // Back up past the top: it stops at the top.
  ASSERT_TRUE(wheel({160, 250}, -5));
  EXPECT_TRUE(pumpUntil([&] { return table->contentOffset().y == 0; }));
  // Outside the table the wheel moves nothing.
  ASSERT_TRUE(wheel({160, 450}, 2));
  ASSERT_TRUE(wheel({160, 250}, 1));
  EXPECT_TRUE(pumpUntil([&] { return table->contentOffset().y > 0; }));
  EXPECT_DOUBLE_EQ(table->contentOffset().y, desktop::GtkPhoneWindow::kWheelStep);
  table->removeFromSuperview();
}

TEST_F(DesktopWindowTest, TheWheelTurnsTheDatePickersWheelUnderThePointer) {
  openWindow(std::make_shared<AppDelegate>());
  ui::ViewController* screen = desktopPresentedScreen();
  ASSERT_NE(screen, nullptr);
  auto picker = std::make_shared<ui::DatePicker>(ui::Rect::make(0, 200, 320, ui::DatePicker::kDefaultHeight));
  picker->setDatePickerMode(ui::DatePickerMode::Time);
  picker->setTimeZone("Asia/Shanghai");
  const double nineThirty = 1766021400;  // 2025-12-18 09:30 in Shanghai
  picker->setDate(nineThirty);
  int changes = 0;
  picker->addTarget(this, "changed", [&](ui::Control&) { ++changes; }, ui::ControlEvents::ValueChanged);
  screen->view()->addSubview(picker);
  ASSERT_TRUE(settle());
  const ui::Rect hours = picker->pickerView()->rectForComponent(0);
  const ui::Rect minutes = picker->pickerView()->rectForComponent(1);
  const ui::Point hourWheel = picker->pickerView()->convertPointToView({hours.midX(), hours.midY()}, nullptr);
  const ui::Point minuteWheel = picker->pickerView()->convertPointToView({minutes.midX(), minutes.midY()}, nullptr);

  // Two steps down over the hours: two hours later, each step told.
  ASSERT_TRUE(wheel(hourWheel, 2)) << "xdotool failed";
  EXPECT_TRUE(pumpUntil([&] { return changes == 2; }));
  EXPECT_DOUBLE_EQ(picker->date(), nineThirty + 2 * 3600);
  // Three steps up over the minutes: three minutes earlier.
  ASSERT_TRUE(wheel(minuteWheel, -3));
  EXPECT_TRUE(pumpUntil([&] { return changes == 5; }));
  EXPECT_DOUBLE_EQ(picker->date(), nineThirty + 2 * 3600 - 3 * 60);
  picker->removeTarget(this, "changed", ui::ControlEvents::ValueChanged);
  picker->removeFromSuperview();
}

TEST_F(DesktopWindowTest, TheInputMethodTypesChineseIntoTheFocusedFieldThroughItsVeto) {
  openWindow(std::make_shared<AppDelegate>());
  ui::ViewController* screen = desktopPresentedScreen();
  ASSERT_NE(screen, nullptr);
  DesktopRefusingField veto;
  auto field = std::make_shared<ui::TextField>(ui::Rect::make(20, 200, 280, 40));
  field->setDelegate(&veto);
  screen->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());

  // What an input method sends once a composition is chosen.
  g_signal_emit_by_name(window->inputMethod(), "commit", "你好");
  EXPECT_EQ(field->text(), "你好");
  g_signal_emit_by_name(window->inputMethod(), "commit", "禁止");
  EXPECT_EQ(field->text(), "你好");
  g_signal_emit_by_name(window->inputMethod(), "commit", "世界");
  EXPECT_EQ(field->text(), "你好世界");

  // Backspace as the keyboard's delete key, through GTK's key dispatch.
  GdkEvent* key = gdk_event_new(GDK_KEY_PRESS);
  key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window->widget())));
  key->key.keyval = GDK_KEY_BackSpace;
  key->key.send_event = TRUE;
  gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
  gtk_main_do_event(key);
  gdk_event_free(key);
  EXPECT_EQ(field->text(), "你好世");

  field->resignFirstResponder();
  field->setDelegate(nullptr);
  field->removeFromSuperview();
}

// A key as the X server would deliver it to the window.
void desktopPressKey(desktop::GtkPhoneWindow& window, guint keyval, GdkModifierType state = GdkModifierType(0)) {
  for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
    GdkEvent* key = gdk_event_new(type);
    key->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window.widget())));
    key->key.keyval = keyval;
    key->key.state = state;
    key->key.time = GDK_CURRENT_TIME;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval,
                                          &keys, &count) && count > 0) {
      key->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    }
    g_free(keys);
    gdk_event_set_device(key, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(key);
    gdk_event_free(key);
  }
}

TEST_F(DesktopWindowTest, EscapeAndAltLeftGoBackInTheStackOnScreen) {
  openWindow(std::make_shared<AppDelegate>());
  auto* navigation =
      dynamic_cast<ui::NavigationController*>(Custom_tabbar::showTabBar().presentedViewController());
  ASSERT_NE(navigation, nullptr);
  struct Case {
    std::string name;
    guint keyval;
    GdkModifierType state;
    bool back;
  };
  const std::vector<Case> cases = {
      {"Escape", GDK_KEY_Escape, GdkModifierType(0), true},
      {"Alt+Left", GDK_KEY_Left, GDK_MOD1_MASK, true},
      {"Left alone", GDK_KEY_Left, GdkModifierType(0), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    navigation->pushViewController(std::make_shared<ui::ViewController>(), false);
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    desktopPressKey(*window, c.keyval, c.state);
    ui::UiTestDriver().finishTransitions();
    EXPECT_EQ(navigation->viewControllers().size(), c.back ? 1u : 2u);
    if (!c.back) navigation->popToRootViewController(false);
  }
}

TEST_F(DesktopWindowTest, AComposingInputMethodShowsMarkedTextThenCommitsIt) {
  openWindow(std::make_shared<AppDelegate>());
  ui::ViewController* screen = desktopPresentedScreen();
  ASSERT_NE(screen, nullptr);
  auto field = std::make_shared<ui::TextField>(ui::Rect::make(20, 200, 280, 40));
  screen->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  // GTK's own input method composes from a dead key: the accent shows as marked text, the letter
  // commits the composed character in its place.
  gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(window->inputMethod()), "gtk-im-context-simple");
  desktopPressKey(*window, GDK_KEY_a);
  EXPECT_EQ(field->text(), "a");
  desktopPressKey(*window, GDK_KEY_dead_acute);
  EXPECT_TRUE(field->hasMarkedText()) << field->text();
  desktopPressKey(*window, GDK_KEY_e);
  EXPECT_FALSE(field->hasMarkedText());
  EXPECT_EQ(field->text(), "aé");
  field->resignFirstResponder();
  field->removeFromSuperview();
}

// A field that cuts its text to a limit as it is typed leaves alone what the input method is still
// composing: a composition is longer than what it commits (pinyin against its characters), and a
// cut in the middle of it would break it. The cut comes once the composition is committed.
TEST_F(DesktopWindowTest, ALimitedFieldLeavesACompositionWholeUntilTheInputMethodCommitsIt) {
  openWindow(std::make_shared<AppDelegate>());
  ui::ViewController* screen = desktopPresentedScreen();
  ASSERT_NE(screen, nullptr);
  auto field = std::make_shared<ui::TextField>(ui::Rect::make(20, 200, 280, 40));
  ui::TextField* limited = field.get();
  field->addTarget([limited](ui::Control&) { TypingLimit::cutWhileTyping(*limited, 1); }, ui::ControlEvents::EditingChanged);
  screen->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(window->inputMethod()), "gtk-im-context-simple");
  desktopPressKey(*window, GDK_KEY_a);
  ASSERT_EQ(field->text(), "a");
  desktopPressKey(*window, GDK_KEY_dead_acute);
  EXPECT_TRUE(field->hasMarkedText()) << "the cut broke the composition: " << field->text();
  EXPECT_GT(field->text().size(), std::string("a").size()) << "the composed accent was cut away";
  desktopPressKey(*window, GDK_KEY_e);
  EXPECT_FALSE(field->hasMarkedText());
  EXPECT_EQ(field->text(), "a") << "the committed character was not cut to the limit";
  field->resignFirstResponder();
  field->removeFromSuperview();
}

// A click while the input method composes settles the composition where it was typed: it stays
// in that field as text, and the next field clicked starts afresh, its first key its own.
TEST_F(DesktopWindowTest, AClickSettlesTheCompositionInItsFieldBeforeTheNextOneTakesTheKeys) {
  openWindow(std::make_shared<AppDelegate>());
  ui::ViewController* screen = desktopPresentedScreen();
  ASSERT_NE(screen, nullptr);
  auto first = std::make_shared<ui::TextField>(ui::Rect::make(20, 200, 280, 40));
  auto second = std::make_shared<ui::TextField>(ui::Rect::make(20, 300, 280, 40));
  screen->view()->addSubview(first);
  screen->view()->addSubview(second);
  ASSERT_TRUE(first->becomeFirstResponder());
  gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(window->inputMethod()), "gtk-im-context-simple");
  desktopPressKey(*window, GDK_KEY_a);
  desktopPressKey(*window, GDK_KEY_dead_acute);
  ASSERT_TRUE(first->hasMarkedText());
  const std::string composed = first->text();

  const ui::Rect place = second->convertRectToView(second->bounds(), nullptr);
  ASSERT_TRUE(click({place.midX(), place.midY()})) << "xdotool failed";
  ASSERT_TRUE(pumpUntil([&] { return second->isFirstResponder(); }));
  EXPECT_FALSE(first->hasMarkedText());
  EXPECT_EQ(first->text(), composed) << "the composition did not stay where it was typed";
  desktopPressKey(*window, GDK_KEY_e);
  EXPECT_EQ(second->text(), "e") << "the composition carried over into the next field";
  second->resignFirstResponder();
  first->removeFromSuperview();
  second->removeFromSuperview();
}

// The group's name step slides up as its name field takes the typing; a click on 下一步 that
// comes before the slide has ended, a composition still open, reaches the button (here: its
// alert for the missing head picture), not only the end of the typing.
TEST_F(DesktopWindowTest, AClickOnTheNameStepsNextButtonWhileItSlidesUpForTheTypingReachesTheButton) {
  openWindow(std::make_shared<AppDelegate>());
  auto* navigation =
      dynamic_cast<ui::NavigationController*>(Custom_tabbar::showTabBar().presentedViewController());
  ASSERT_NE(navigation, nullptr);
  auto step = std::make_shared<BuildGroupViewController>();
  navigation->pushViewController(step, false);
  ASSERT_TRUE(settle());
  ui::TextField& field = *step->groupNameTF();
  const ui::Rect fieldPlace = field.convertRectToView(field.bounds(), nullptr);
  ASSERT_TRUE(click({fieldPlace.midX(), fieldPlace.midY()})) << "xdotool failed";
  ASSERT_TRUE(pumpUntil([&] { return field.isFirstResponder(); }));
  // A tenth of the slide up for the typing has run.
  test::clock().advance(0.03);
  gtk_im_multicontext_set_context_id(GTK_IM_MULTICONTEXT(window->inputMethod()), "gtk-im-context-simple");
  desktopPressKey(*window, GDK_KEY_a);
  desktopPressKey(*window, GDK_KEY_b);
  desktopPressKey(*window, GDK_KEY_dead_acute);
  ASSERT_TRUE(field.hasMarkedText());

  ui::Button& next = *step->nextButton();
  const ui::Rect nextPlace = next.convertRectToView(next.bounds(), nullptr);
  ASSERT_TRUE(click({nextPlace.midX(), nextPlace.midY()})) << "xdotool failed";
  EXPECT_TRUE(pumpUntil([] {
    return ui::AlertView::visibleAlert() != nullptr &&
           ui::AlertView::visibleAlert()->message() == BuildGroupViewController::kNoPictureText;
  })) << "the click did not reach 下一步";
  if (auto* alert = ui::AlertView::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
  field.resignFirstResponder();
  navigation->popToRootViewController(false);
}

// A field of a web page (the certification page's code, say) takes what is typed once it holds
// the cursor; Escape still goes back. A click into the page gives it the keyboard focus;
// the field takes the cursor from the page's script, as a bare X server gives no page the window
// focus a click needs for that.
TEST_F(DesktopWindowTest, AWebPagesFieldTakesTheTypingAndEscapeStillGoesBack) {
  openWindow(std::make_shared<AppDelegate>());
  auto* navigation =
      dynamic_cast<ui::NavigationController*>(Custom_tabbar::showTabBar().presentedViewController());
  ASSERT_NE(navigation, nullptr);
  auto screen = std::make_shared<ui::ViewController>();
  navigation->pushViewController(screen, false);
  ui::UiTestDriver().finishTransitions();
  auto page = ui::WebView::create(ui::Rect::make(0, 64, 320, 300));
  screen->view()->addSubview(page);
  struct Loaded : ui::WebViewDelegate {
    bool finished = false;
    void webViewDidFinishLoad(ui::WebView&) override { finished = true; }
  } loaded;
  page->setDelegate(&loaded);
  page->loadHTMLString(
      "<html><body style=\"margin:0\"><input id=\"code\" style=\"display:block;width:300px;height:60px\">"
      "</body></html>",
      "");
  ASSERT_TRUE(pumpUntil([&] { return loaded.finished; }));
  ASSERT_TRUE(settle());
  auto run = [&](const std::string& script) {
    std::string answer = "unset";
    bool answered = false;
    page->evaluateJavaScript(script, [&](const std::string& result, const ui::WebError*) {
      answered = true;
      answer = result;
    });
    pumpUntil([&] { return answered; });
    return answer;
  };
  ASSERT_TRUE(click(ui::Point{100, 64 + 30}));
  ASSERT_TRUE(pumpUntil([&] { return gtk_window_get_focus(GTK_WINDOW(window->widget())) != window->canvas(); }))
      << "the click left the keyboard focus with the painted screen";
  run("document.getElementById('code').focus()");
  for (guint letter : {GDK_KEY_a, GDK_KEY_b, GDK_KEY_c}) desktopPressKey(*window, letter);
  EXPECT_TRUE(pumpUntil([&] { return run("document.getElementById('code').value") == "abc"; }))
      << "the page's field holds \"" << run("document.getElementById('code').value") << "\"";

  desktopPressKey(*window, GDK_KEY_Escape);
  ui::UiTestDriver().finishTransitions();
  EXPECT_EQ(navigation->viewControllers().size(), 1u) << "Escape did not go back from the page";
  page->setDelegate(nullptr);
  page->removeFromSuperview();
}

// A page made while the frame rule of the server's pages is still compiling (the first frame's
// wait for it under way, or a screen with a page coming before it) waits for the rule inside its
// making, on the window's loop, which meanwhile runs the app's work: the layout its own making
// asked for among it, with the page not yet held by anyone. The program goes on, the page loads
// under the rule and is laid out once it is in the window.
TEST_F(DesktopWindowTest, APageMadeWhileTheFrameRuleCompilesIsMadeLaidOutAndLoads) {
  openWindow(std::make_shared<AppDelegate>());
  auto* navigation =
      dynamic_cast<ui::NavigationController*>(Custom_tabbar::showTabBar().presentedViewController());
  ASSERT_NE(navigation, nullptr);
  auto screen = std::make_shared<ui::ViewController>();
  navigation->pushViewController(screen, false);
  ui::UiTestDriver().finishTransitions();
  // As the program's start names the server before any rule exists: the next page made compiles
  // the rule and waits for it.
  struct Unconfine {
    ~Unconfine() { desktop::GtkFrameConfinement::confineTo(""); }
  } unconfine;
  ASSERT_TRUE(desktop::GtkFrameConfinement::confineTo("http://127.0.0.1:18830"));

  std::shared_ptr<ui::WebView> page;
  // Made in a turn of the app's loop, as a screen makes its page.
  base::RunLoop::main().post([&] {
    page = ui::WebView::create(ui::Rect::make(0, 64, 320, 300));
    screen->view()->addSubview(page);
  });
  ASSERT_TRUE(pumpUntil([&] { return page != nullptr; })) << "the page was never made";
  struct Loaded : ui::WebViewDelegate {
    bool finished = false;
    void webViewDidFinishLoad(ui::WebView&) override { finished = true; }
  } loaded;
  page->setDelegate(&loaded);
  page->loadHTMLString("<html><body>made while the rule compiled</body></html>", "");
  EXPECT_TRUE(pumpUntil([&] { return loaded.finished; })) << "the page never loaded";
  page->setFrame(ui::Rect::make(0, 64, 320, 200));
  ASSERT_TRUE(settle());
  EXPECT_EQ(page->scrollView()->frame().size.width, 320);
  EXPECT_EQ(page->scrollView()->frame().size.height, 200) << "the page's content was never laid out";
  page->setDelegate(nullptr);
  page->removeFromSuperview();
}

TEST_F(DesktopWindowTest, MinimisingRestoringAndClosingDriveTheLifeCycle) {
  auto recording = std::make_shared<DesktopRecordingDelegate>();
  openWindow(recording);
  EXPECT_EQ(recording->calls, (std::vector<std::string>{"active"}));
  EXPECT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Active);

  auto sendState = [&](GdkWindowState state) {
    GdkEvent* event = gdk_event_new(GDK_WINDOW_STATE);
    event->window_state.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window->widget())));
    event->window_state.changed_mask = GDK_WINDOW_STATE_ICONIFIED;
    event->window_state.new_window_state = state;
    gtk_main_do_event(event);
    gdk_event_free(event);
  };
  recording->calls.clear();
  sendState(GDK_WINDOW_STATE_ICONIFIED);
  EXPECT_EQ(recording->calls, (std::vector<std::string>{"resign", "background"}));
  sendState(static_cast<GdkWindowState>(0));
  EXPECT_EQ(recording->calls,
            (std::vector<std::string>{"resign", "background", "foreground", "active"}));

  recording->calls.clear();
  bool closed = false;
  window->setOnClosed([&] { closed = true; });
  window->close();
  EXPECT_TRUE(pumpUntil([&] { return closed; }));
  EXPECT_EQ(recording->calls, (std::vector<std::string>{"terminate"}));
}

TEST_F(DesktopWindowTest, ThePasteboardIsTheDesktopClipboard) {
  openWindow(std::make_shared<AppDelegate>());
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  ui::Pasteboard::general().setString("复制的文字");
  gchar* text = gtk_clipboard_wait_for_text(clipboard);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "复制的文字");
  g_free(text);

  // Text another program puts there becomes the pasteboard's.
  gtk_clipboard_set_text(clipboard, "别处的文字", -1);
  EXPECT_TRUE(pumpUntil([] { return ui::Pasteboard::general().string() == std::string("别处的文字"); }));
}

}  // namespace

}  // namespace desktop_window_test
