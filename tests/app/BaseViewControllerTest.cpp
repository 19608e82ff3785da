/*
 * Checks what BaseViewController gives the screens built on it: toasts and icon notices, error
 * texts, network checks, the top bar, leaving by button or swipe, page reports, the forced-update
 * alert and a once-a-day reset. A test puts a probe screen on a navigation stack in a window,
 * moves a test clock or sends touches, and reads the resulting views and records. The signed-in
 * user, defaults, system version and AppDelegate are shared by the process. What the top bar
 * depends on must be set before a screen is pushed, because the bar is built when the view loads.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/AppDelegate.h"
#include "app/screen/BaseViewController.h"
#include "base/RunLoop.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "device/DeviceInfo.h"
#include "io/HttpClient.h"
#include "io/Reachability.h"
#include "net/RequestTaskService.h"
#include "sdk/Analytics.h"
#include "support/TestEnvironment.h"
#include "ui/AlertView.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"
#include "widgets/ToastLabel.h"

namespace base_view_controller_test {

namespace {

// Screens named like the app's: the class name decides the gate, the page reports and the
// once-a-day duty.
class ProbeScreen : public BaseViewController {
 public:
  // The base class loads first, then the bar is added. Colour and margins are therefore fixed at
  // load time, and a test that varies them needs a new screen for each case.
  void viewDidLoad() override {
    BaseViewController::viewDidLoad();
    setTopViewWithTitle("标题", true);
  }
  // Counts taps that reach the bar itself, so a tap that a button has taken must leave it
  // unchanged.
  int topTaps = 0;
  void tapTopViewClick(ui::GestureRecognizer&) override { ++topTaps; }
};
// These classes add no behaviour; only their names differ from ProbeScreen. The names are compared
// without the namespace, as the page reports and the request registry show, so renaming a class
// here changes what its test covers.
class MainTeamViewController : public ProbeScreen {};
class LoginViewController : public ProbeScreen {};
class KKChatController : public ProbeScreen {};

// A window with a navigation stack: a root screen and, pushed on it, the screen under test.
struct Stack {
  // The navigation controller takes the root screen in its initialiser, so the root must stay
  // declared before it.
  std::shared_ptr<ui::Window> window = std::make_shared<ui::Window>();
  std::shared_ptr<ProbeScreen> root = std::make_shared<ProbeScreen>();
  std::shared_ptr<ui::NavigationController> navigation =
      std::make_shared<ui::NavigationController>(root);
  ui::UiTestDriver driver;

  // Nobody is signed in here. The root screen appears during construction and already runs the
  // base class's duties, so a test that needs a user calls signIn first.
  Stack() {
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    driver.finishTransitions();
  }
  template <class Screen>
  std::shared_ptr<Screen> push() {
    auto screen = std::make_shared<Screen>();
    // The push is not animated, but pending transitions are still finished, so the screen has
    // appeared by the time it is returned.
    navigation->pushViewController(screen, false);
    driver.finishTransitions();
    return screen;
  }
};

std::vector<ToastLabel*> toastsIn(ui::View& window) {
  std::vector<ToastLabel*> toasts;
  for (const auto& view : window.subviews()) {
    // Toasts are direct children of the window, so its first level is enough. The window owns
    // them, and a returned pointer must not be used once its toast has been removed.
    if (auto* toast = dynamic_cast<ToastLabel*>(view.get())) toasts.push_back(toast);
  }
  return toasts;
}

std::string toastText(ui::View& window) {
  auto toasts = toastsIn(window);
  // An empty string stands for "no toast", which the failure table relies on. With several toasts
  // the last one added is read.
  return toasts.empty() ? std::string() : toasts.back()->text();
}

void signIn(const std::string& userId) {
  auto& defaults = base::UserDefaults::standard();
  defaults.setString("MyUserId", userId);
  // The token is derived from the id, so user "7" gets "token-7".
  defaults.setString("MyToken", "token-" + userId);
}

TEST(BaseViewControllerToastTest, CentredOnTheWindowStaysThenFades) {
  Stack stack;
  auto screen = stack.push<ProbeScreen>();
  screen->showMessageWithContent("已保存", ui::Point{10, 500});
  auto toasts = toastsIn(*stack.window);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0]->text(), "已保存");
  // The point passed in has no effect on the position: the toast sits in the middle of the window,
  // not at (10, 500).
  EXPECT_EQ(toasts[0]->center(), (ui::Point{stack.window->bounds().midX(), stack.window->bounds().midY()}));
  EXPECT_DOUBLE_EQ(toasts[0]->alpha(), 1);

  // The steps add up from the moment of showing: opaque at 1.05 s, fading but still attached at
  // 1.15 s, removed by 1.35 s.
  test::clock().advance(1.05);
  ASSERT_EQ(toastsIn(*stack.window).size(), 1u);
  EXPECT_DOUBLE_EQ(toasts[0]->alpha(), 1);
  test::clock().advance(0.1);  // fading: 1.15 s
  EXPECT_EQ(toastsIn(*stack.window).size(), 1u);
  test::clock().advance(0.2);  // 1.35 s: the fade is over
  EXPECT_TRUE(toastsIn(*stack.window).empty());
}

TEST(BaseViewControllerToastTest, ASecondToastReplacesTheFirstAndKeepsItsFullTime) {
  Stack stack;
  auto screen = stack.push<ProbeScreen>();
  screen->showMessageWithContent("一");
  test::clock().advance(0.5);
  screen->showMessageWithContent("二");
  // The first toast is taken off at once, so two never overlap.
  ASSERT_EQ(toastsIn(*stack.window).size(), 1u);
  EXPECT_EQ(toastText(*stack.window), "二");
  test::clock().advance(1.0);  // the first toast's hide would have come by now
  ASSERT_EQ(toastsIn(*stack.window).size(), 1u);
  // This is 1.5 s after the first toast but only 1.0 s after the second. A hide still pending from
  // the first would already have dimmed the second.
  EXPECT_DOUBLE_EQ(toastsIn(*stack.window)[0]->alpha(), 1);
  test::clock().advance(0.35);
  EXPECT_TRUE(toastsIn(*stack.window).empty());
}

TEST(BaseViewControllerToastTest, ANewToastIsNotTakenAwayByTheFadeOfTheOldOne) {
  Stack stack;
  auto screen = stack.push<ProbeScreen>();
  screen->showMessageWithContent("一");
  test::clock().advance(1.15);  // the first one is fading
  screen->showMessageWithContent("二");
  // The first toast's fade ends 1.35 s after it was shown, when the second is only 0.2 s old. Its
  // completion must remove its own toast and not whichever one is current.
  test::clock().advance(0.2);  // the first fade ends
  EXPECT_EQ(toastText(*stack.window), "二");
}

TEST(BaseViewControllerToastTest, IconNoticeShowsItsImageAndGoesAfterOneSecond) {
  struct Case {
    int64_t type;
    bool hasImage;
  };
  // Types 0 and 6 have an image; 7 and -1 have none. The notice still appears with its text in
  // those cases, and only the image stays null.
  for (const Case& c : std::vector<Case>{{0, true}, {6, true}, {7, false}, {-1, false}}) {
    SCOPED_TRACE(c.type);
    Stack stack;
    auto screen = stack.push<ProbeScreen>();
    screen->showMessageWindowWithContent("发送成功", c.type);
    // A reference to the screen's own pointer is enough here, because the screen outlives the
    // checks. The pointer stays set after the notice is taken off the window.
    const auto& notice = screen->showWindowView();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->superview(), stack.window.get());
    EXPECT_EQ(notice->bounds().size, (ui::Size{120, 100}));
    // The notice hangs on the window but is centred by the screen's view.
    EXPECT_EQ(notice->center(), screen->view()->center());
    // The order of children matters: the image view comes first and the label second.
    auto* icon = dynamic_cast<ui::ImageView*>(notice->subviews().at(0).get());
    auto* text = dynamic_cast<ui::Label*>(notice->subviews().at(1).get());
    ASSERT_NE(icon, nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "发送成功");
    EXPECT_EQ(icon->image() != nullptr, c.hasImage);
    // Still shown at 0.95 s and gone at 1.05 s, so the notice lasts about one second.
    test::clock().advance(0.95);
    EXPECT_EQ(notice->superview(), stack.window.get());
    test::clock().advance(0.1);
    EXPECT_EQ(notice->superview(), nullptr);
  }
}

TEST(BaseViewControllerToastTest, AnIconNoticeGoesEvenWhenItsScreenWentFirst) {
  Stack stack;
  auto screen = stack.push<ProbeScreen>();
  screen->showMessageWindowWithContent("创建成功", 0);
  // This must be a copy and not a reference, since the screen that holds the original pointer is
  // destroyed below.
  std::shared_ptr<ui::View> notice = screen->showWindowView();
  ASSERT_NE(notice, nullptr);
  stack.navigation->popViewController(false);
  stack.driver.finishTransitions();
  // The pop makes the navigation stack let go of the screen, and this drops the test's own
  // reference. The notice's removal therefore cannot depend on the screen being alive.
  screen.reset();  // the screen is gone within the notice's second
  ASSERT_EQ(notice->superview(), stack.window.get());
  test::clock().advance(1.05);
  // Runs work still queued on the loops, so a removal posted there has happened before the check.
  base::drainAllLoops();
  EXPECT_EQ(notice->superview(), nullptr);
}

TEST(BaseViewControllerErrorTest, FailureDisplay) {
  struct Case {
    const char* name;
    base::Json failure;
    std::string expected;  // "" for no toast
  };
  // Code 100001, as text or as a number, shows no toast. Otherwise a failMessage is shown as it
  // is, and a failure without one gives the general network text. The dictionary with code 500 has
  // no failMessage and so gets the network text too.
  const std::vector<Case> cases = {
      {"expired session", {{"failMessage", "x"}, {"failErrorCode", "100001"}}, ""},
      {"expired session as a number", {{"failMessage", "x"}, {"failErrorCode", 100001}}, ""},
      {"server message", {{"failMessage", "x"}, {"failErrorCode", 5}}, "x"},
      {"no code", {{"failMessage", "用户不存在"}}, "用户不存在"},
      {"transport error", "The request timed out.", "网络异常，请检查网络"},
      {"transport error as the HTTP client reports it", {{"domain", "io.http"}, {"code", 500}}, "网络异常，请检查网络"},
      {"nothing", nullptr, "网络异常，请检查网络"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stack stack;
    auto screen = stack.push<ProbeScreen>();
    screen->showErrorMsg(c.failure);
    EXPECT_EQ(toastText(*stack.window), c.expected);
  }
  Stack stack;
  auto screen = stack.push<ProbeScreen>();
  // The second argument replaces the network text: a failure without a message shows the caller's
  // own wording.
  screen->showErrorMsgNotNetWorkMsg("", "发送失败");
  EXPECT_EQ(toastText(*stack.window), "发送失败");
}

TEST(BaseViewControllerErrorTest, NetworkChecks) {
  AppDelegate app;
  app.reach = io::Reachability::reachabilityForInternetConnection();
  // The status is forced, so the result does not depend on the machine's real connection. The
  // delegate must be shared before the checks, which read the status from it.
  app.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  AppDelegate::setShared(&app);
  Stack stack;
  auto screen = stack.push<ProbeScreen>();
  screen->hud = std::make_shared<ui::ProgressHUD>(screen->view()->bounds());
  screen->view()->addSubview(screen->hud);

  screen->DetectNetwork();  // reachable: nothing at all
  EXPECT_TRUE(toastsIn(*stack.window).empty());
  EXPECT_EQ(screen->hud->superview(), screen->view().get());

  app.reach->setStatusForTesting(io::NetworkStatus::NotReachable);
  EXPECT_FALSE(screen->isEnableNetwork());
  screen->hud->setLabelText("请稍等...");
  screen->hud->show(false);
  // Unlike DetectNetwork, this call also handles the overlay: it hides the overlay when offline
  // and shows it when the network is there.
  screen->DetectNetwork2();
  EXPECT_EQ(toastText(*stack.window), "请求数据失败，请检查网络");
  // The overlay made way for the toast and stays with the screen: a request sent all the same
  // shows it over the screen, and so does the next check once the network is back.
  EXPECT_EQ(ui::UiTestDriver::visibleProgressHUD(), nullptr);
  EXPECT_EQ(screen->hud->superview(), screen->view().get());
  screen->hud->show(true);
  // One turn of the main loop lets the overlay's queued display work run before visibility is
  // read.
  base::RunLoop::main().runOnce();
  EXPECT_EQ(ui::UiTestDriver::visibleProgressHUD(), screen->hud.get());
  screen->hud->hide(false);
  app.reach->setStatusForTesting(io::NetworkStatus::ReachableViaWiFi);
  screen->hud->setLabelText("请稍等...");
  screen->DetectNetwork2();
  base::RunLoop::main().runOnce();
  EXPECT_EQ(ui::UiTestDriver::visibleProgressHUD(), screen->hud.get());
  // The delegate is a local object, so the shared pointer is cleared before it goes out of scope.
  AppDelegate::setShared(nullptr);
}

TEST(BaseViewControllerTopBarTest, TitleBackButtonAndThemeColour) {
  signIn("7");
  // The games catalogue's colours; game 3 has none.
  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  // One colour has a leading "#" and the other does not; both forms must be read. E33500 splits
  // into E3 = 227, 35 = 53 and 00 = 0.
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gamecolor_tq",
                                     {{"gameColor_1", "#E33500"}, {"gameColor_2", "0099FF"}}));
  struct Case {
    std::string gameId;  // of the selected character; "" for none
    ui::Color bar;
  };
  const std::vector<Case> cases = {
      {"", ui::Color::rgb255(36, 39, 46)},
      {"1", ui::Color::rgb255(227, 53, 0)},
      {"2", ui::Color::rgb255(0, 153, 255)},
      {"3", ui::Color::rgb255(36, 39, 46)},
  };
  for (const Case& c : cases) {
    const std::string& gameId = c.gameId;
    SCOPED_TRACE(gameId);
    if (gameId.empty()) {
      // Without this, a selection left in the defaults would colour the bar in the case that
      // expects the default.
      GameCommon::removeDefaultsInfo("selectCharacterInfosssMM_7");
    } else {
      GameCommon::saveDefaultsInfo({{"gameid", gameId}, {"name", "角色"}}, "selectCharacterInfosssMM_7");
    }
    // Built only after the selection is stored, because the bar takes its colour as the view
    // loads.
    Stack stack;
    auto screen = stack.push<ProbeScreen>();
    const auto& bar = screen->topImageView;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame(), ui::Rect::make(0, 0, ui::Screen::main().size().width, 64));
    EXPECT_EQ(bar->backgroundColor(), c.bar) << bar->backgroundColor().description();
    EXPECT_EQ(screen->baseTitleLabel->text(), "标题");
    // The title leaves 50 points free on both sides, hence the width less 100. It starts at 20 and
    // is 44 high, which ends exactly at the bar's 64.
    EXPECT_EQ(screen->baseTitleLabel->frame(),
              ui::Rect::make(50, 20, ui::Screen::main().size().width - 100, 44));
  }

  Stack stack;
  auto screen = stack.push<ProbeScreen>();
  screen->setTitleText("新标题");
  EXPECT_EQ(screen->baseTitleLabel->text(), "新标题");
  int rightTaps = 0;
  auto right = screen->rightButton(ui::Image::named("share"), ui::Image::named("share_click"),
                                   [&](ui::Control&) { ++rightTaps; });
  // The frame is measured from the right edge: on a view 320 wide the button starts at 320 - 65 =
  // 255.
  EXPECT_EQ(right->frame(), ui::Rect::make(screen->view()->bounds().width() - 65, 20, 65, 44));
  EXPECT_TRUE(right->isExclusiveTouch());
  // rightButton only creates the button; the caller has to add it to the bar.
  screen->topImageView->addSubview(right);
  stack.driver.tap(*right);
  EXPECT_EQ(rightTaps, 1);
  EXPECT_EQ(screen->topTaps, 0);  // the bar's tap recogniser leaves buttons alone
  stack.driver.tap(*screen->baseTitleLabel);
  stack.driver.wait(0.5);
  EXPECT_EQ(screen->topTaps, 1);

  // The back button leaves the screen.
  auto* back = dynamic_cast<ui::Button*>(screen->topImageView->subviews().at(1).get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->frame(), ui::Rect::make(0, 20, 40, 44));
  stack.driver.tap(*back);
  stack.driver.finishTransitions();
  EXPECT_EQ(stack.navigation->topViewController(), stack.root.get());
}

TEST(BaseViewControllerTopBarTest, BarAndContentFollowTheSystemVersion) {
  struct Case {
    const char* version;
    double startX;
    double marginTop;
  };
  auto& device = device::DeviceInfo::shared();
  // The version belongs to a shared object, so the real one is kept here and put back after the
  // loop.
  const std::string version = device.systemVersion();
  // The bar's height is the top margin plus 44: 20 + 44 = 64 from version 7 on, and 0 + 44 = 44 on
  // 6.1.
  for (const Case& c : std::vector<Case>{{"7.0", 64, 20}, {"8.1", 64, 20}, {"6.1", 44, 0}}) {
    SCOPED_TRACE(c.version);
    device.setSystemVersion(c.version);
    Stack stack;
    auto screen = stack.push<ProbeScreen>();
    const double width = ui::Screen::main().size().width;
    EXPECT_EQ(screen->startX, c.startX);
    EXPECT_EQ(screen->marginTop, c.marginTop);
    EXPECT_EQ(screen->topImageView->frame(), ui::Rect::make(0, 0, width, c.startX));
    EXPECT_EQ(screen->baseTitleLabel->frame(), ui::Rect::make(50, c.marginTop, width - 100, 44));
    EXPECT_EQ(screen->topImageView->subviews().at(1)->frame(), ui::Rect::make(0, c.marginTop, 40, 44));
    // Null images and a null handler are accepted; only the frame matters here.
    auto right = screen->rightButton(nullptr, nullptr, nullptr);
    EXPECT_EQ(right->frame().origin.y, c.marginTop);
    // The swipe strip begins where the bar ends, so it moves with the bar's height.
    EXPECT_EQ(screen->leftView()->frame().origin.y, c.startX);
  }
  device.setSystemVersion(version);
}

TEST(BaseViewControllerLeaveTest, LeavingCancelsTheRequestsOfTheScreensClass) {
  io::HttpClient client;
  auto start = [&] {
    // The callbacks do nothing, because the test only looks at whether a request was cancelled.
    return client.get("http://127.0.0.1:9/never", [](auto&&...) {}, [](auto&&...) {});
  };
  Stack stack;
  auto first = stack.push<ProbeScreen>();
  auto second = stack.push<ProbeScreen>();
  auto& registry = RequestTaskService::singleton();
  auto mine = start();
  auto mineToo = start();
  auto other = start();
  // A request is filed under a class name and a task name. The class name must match the leaving
  // screen's class for the request to be cancelled with it.
  registry.addRequest("ProbeScreen", mine, "A");
  registry.addRequest("ProbeScreen", mineToo, "B");
  registry.addRequest("OtherScreen", other, "C");

  // Called directly, so there is no button to pass as the sender.
  second->backButtonClick(nullptr);
  stack.driver.finishTransitions();
  EXPECT_EQ(stack.navigation->topViewController(), first.get());
  // Every instance of the class shares the list: both requests go.
  EXPECT_TRUE(mine->isCancelled());
  EXPECT_TRUE(mineToo->isCancelled());
  EXPECT_FALSE(other->isCancelled());
  // The class keeps its entry with an empty list; at() would throw if the entry itself were
  // removed.
  EXPECT_TRUE(registry.classTasksDic().at("ProbeScreen").empty());
  EXPECT_EQ(registry.oneTaskDic().count("C"), 1u);
  // The registry is a singleton, so the surviving request is cancelled and cleared to keep it out
  // of later tests.
  other->cancel();
  registry.clearRequest("OtherScreen");
}

TEST(BaseViewControllerLeaveTest, SwipeBackStripAlongTheLeftEdge) {
  struct Case {
    const char* name;
    ui::Point from;
    bool leaves;
  };
  // The strip covers x from 0 to 10 and starts at y = 64. (4, 300) lies on it, (50, 300) is too
  // far right, and (4, 40) falls in the top bar.
  const std::vector<Case> cases = {{"on the strip", {4, 300}, true},
                                   {"away from the edge", {50, 300}, false},
                                   {"above the strip", {4, 40}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stack stack;
    auto screen = stack.push<ProbeScreen>();
    const ui::Rect strip = screen->leftView()->frame();
    EXPECT_EQ(strip.origin, (ui::Point{0, 64}));
    EXPECT_EQ(strip.width(), 10);
    // The navigation controller's own swipe is off, so a screen that leaves here was moved by the
    // strip alone.
    EXPECT_FALSE(stack.navigation->interactivePopGestureRecognizer()->isEnabled());
    stack.driver.swipeRight(c.from, 150, 0.15);
    stack.driver.finishTransitions();
    EXPECT_EQ(stack.navigation->topViewController() == stack.root.get(), c.leaves);
  }
}

TEST(BaseViewControllerLifeCycleTest, PageBeginAndEndUnderTheClassName) {
  // Records pile up in a shared object. They are cleared before the Stack is built, because the
  // root screen reports its first page during construction.
  sdk::Analytics::shared().clear();
  Stack stack;
  stack.push<ProbeScreen>();
  stack.push<KKChatController>();  // reports its pages itself
  // Goes from the chat screen straight to the root. The ProbeScreen in between is never shown
  // again, so it adds no further begin or end.
  stack.navigation->popToRootViewController(false);
  stack.driver.finishTransitions();
  using Kind = sdk::Analytics::Kind;
  std::vector<std::pair<Kind, std::string>> seen;
  for (const auto& record : sdk::Analytics::shared().records()) seen.emplace_back(record.kind, record.name);
  const std::vector<std::pair<Kind, std::string>> expected = {
      {Kind::PageBegin, "ProbeScreen"},  // the root is shown
      {Kind::PageEnd, "ProbeScreen"},    // and left for the pushed screen
      {Kind::PageBegin, "ProbeScreen"},
      {Kind::PageEnd, "ProbeScreen"},    // the chat screen goes over it, unreported
      {Kind::PageBegin, "ProbeScreen"},  // back to the root
  };
  EXPECT_EQ(seen, expected);
}

TEST(BaseViewControllerGateTest, ForcedUpdateAlertOnTabScreensOnly) {
  std::vector<std::string> opened;
  // The handler records addresses instead of opening them. It refers to a local list, so it is
  // taken off again at the end.
  ui::Application::shared().setOpenURLHandler([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  auto& defaults = base::UserDefaults::standard();
  defaults.setBool("IOSMUSTUPDATE", true);
  // The Chinese characters and the space check the escaping: each character becomes its three
  // UTF-8 bytes in percent form, and the space becomes %20.
  defaults.setString("IOSURL", "https://example.com/下载 zorvi");
  {
    Stack stack;
    // The update flag is already set, yet a screen outside the tab screens shows no alert.
    auto feature = stack.push<ProbeScreen>();
    feature->mustUpload();
    EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);

    auto tab = stack.push<MainTeamViewController>();
    // Runs twice because confirming does not lift the demand: the alert must come back on the next
    // call, and each press opens the address once more.
    for (int shown = 0; shown < 2; ++shown) {
      tab->mustUpload();
      auto* alert = ui::UiTestDriver::visibleAlert();
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->title(), "提示");
      EXPECT_EQ(alert->message(), "由于版本过旧，您必须升级新版本才能继续使用Zorvi");
      EXPECT_EQ(alert->tag(), 21);
      EXPECT_EQ(alert->numberOfButtons(), 1);
      EXPECT_TRUE(stack.driver.pressAlertButton("确定"));
    }
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[0], "https://example.com/%E4%B8%8B%E8%BD%BD%20zorvi");

    // Without an address the button only closes the alert.
    defaults.removeObjectForKey("IOSURL");
    tab->mustUpload();
    EXPECT_TRUE(stack.driver.pressAlertButton("确定"));
    EXPECT_EQ(opened.size(), 2u);

    defaults.setBool("IOSMUSTUPDATE", false);
    tab->mustUpload();
    EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  }
  ui::Application::shared().setOpenURLHandler(nullptr);
}

TEST(BaseViewControllerLifeCycleTest, OnceADayTheRewardFlagIsReset) {
  // Must come before the Stack, whose root screen already performs the day's reset.
  signIn("42");
  auto& defaults = base::UserDefaults::standard();
  Stack stack;  // the root screen is the first screen of the day
  EXPECT_EQ(defaults.stringForKey("receiveReward_42"), "NO");

  // Marks the reward as received, so a second reset on the same day would show up as "NO".
  defaults.setString("receiveReward_42", "YES");
  stack.push<ProbeScreen>();
  EXPECT_EQ(defaults.stringForKey("receiveReward_42"), "YES");

  // 86400 seconds is 24 hours, which moves the clock to the next day at the same time.
  test::clock().advance(86400);
  stack.push<LoginViewController>();  // sign-in screens leave it to the next screen
  EXPECT_EQ(defaults.stringForKey("receiveReward_42"), "YES");
  stack.push<ProbeScreen>();
  EXPECT_EQ(defaults.stringForKey("receiveReward_42"), "NO");
}

TEST(BaseViewControllerLifeCycleTest, NothingOnceADayWhileSignedOut) {
  auto& defaults = base::UserDefaults::standard();
  // Both the id and the token are removed, so nothing left by an earlier sign-in counts as a user.
  defaults.removeObjectForKey("MyUserId");
  defaults.removeObjectForKey("MyToken");
  Stack stack;
  stack.push<ProbeScreen>();
  // With no id, a key could be built from an empty string or from the text "(null)". Neither may
  // appear.
  EXPECT_FALSE(defaults.hasKey("receiveReward_"));
  EXPECT_FALSE(defaults.hasKey("receiveReward_(null)"));
}

}  // namespace

}  // namespace base_view_controller_test
