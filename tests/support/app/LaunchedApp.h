#pragma once
// The whole program, launched as a person starts it and driven as the desktop window drives it,
// for tests that follow a user through the screens.
//
// A LaunchedApp starts the stand-in servers in process (their demo world, in a state folder of its
// own, on ports the system chooses), signs the test's home folder in as a demo user with the code
// `zorvi-servers --sign-in` runs, points the program at the stand-ins (application server, chat
// server, cloud upload and download) and launches it through its application delegate: the
// window, the tab bar, the signed-in steps, all on the test's virtual clock. The constructor
// returns once the first tab has settled and the chat connection has signed in.
//
// Input goes in where the desktop window puts it: touches of one finger through
// ui::Window::sendTouch, the wheel through ui::Window::sendWheel, keys and committed text through
// ui::KeyInput, the life cycle through ui::Application. Every input is followed by settle().
//
// settle() runs the main run loop and moves the virtual clock until nothing is pending: the
// answers of requests in flight are in and delivered, and every animation that ends by itself
// (transitions, fades, slides) has ended. Timers that are not animations (toasts that hide
// later, heartbeats, count-downs) do not move the clock: wait() moves it on purpose. Wherever the
// clock moves, a request a timer makes is answered before the clock passes that timer's date, so
// that its answer comes in at one virtual time however long the stand-ins take; so is a chat
// connection's connect and sign-in (a reconnect, an address asked for again): the clock never
// runs past the sign-in's time-out while the chat server's answer is on its way. What the
// stand-ins send unasked (a chat message) is waited for with waitUntil().
//
//   test::LaunchedApp app;                 // 晨风 (13800000001), signed in
//   ASSERT_TRUE(app.launched());
//   app.selectTab(3);                      // 消息
//   ASSERT_TRUE(app.tapText("夜雨"));
//   app.type("你好");
//   app.pressReturn();
//   auto got = app.other().receive();      // 夜雨's own chat connection
//
// One LaunchedApp at a time; when it goes the program terminates as a closed window has it
// (its user's database closed) and goes, then the stand-ins go; the process reset after the case
// clears the rest, so cases also pass run as one process and in parallel processes (no fixed
// ports, no shared folders).

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"
#include "ui/Geometry.h"
#include "ui/KeyCommand.h"

class AppDelegate;
class Custom_tabbar;
class KKChatController;

namespace serving {
class StandInServers;
}

namespace ui {
class ActionSheet;
class AlertView;
class TextInput;
class View;
class ViewController;
class Window;
}  // namespace ui

namespace test {

class OtherUser;

// A demo account of the stand-ins' world (area code 86).
struct DemoUser {
  std::string phone;
  std::string userId;
  std::string name;
  std::string password;
};
// 13800000001, 10001, 晨风: owns the group 周末开黑群 and leads a team of game 1.
const DemoUser& demoUserA();
// 13800000002, 10002, 夜雨: in 周末开黑群 and in a team of game 2.
const DemoUser& demoUserB();

class LaunchedApp {
 public:
  struct Options {
    // Who is signed in; the other demo user is other().
    DemoUser user = demoUserA();
    // false: the home holds no session: the program starts on the introduction and the launch
    // waits for no chat connection; signInThroughTheScreens() signs the user in.
    bool signedIn = true;
    // false: the home holds a session the stand-ins no longer know (as after their state was
    // removed and they started again); the launch then waits for no chat connection.
    bool sessionKnown = true;
    // false: the system has no network when the program starts (its reachability monitor reads
    // none, and the stand-ins cannot be reached) and the launch waits for no chat connection;
    // networkReturns() brings it.
    bool networkAtLaunch = true;
    // true: the activity pop-up the first start shows over the tabs is closed, as a person
    // closes it, before the constructor returns; false leaves it up.
    bool closeActivityAtStart = true;
    // true: the home has seen the one-time guide that a first showing lays over a game-2
    // character page (the battle records' tags); false leaves it to show.
    bool characterGuideSeen = true;
    // true: a game's launch picture, kept from an earlier start and laid over the whole window,
    // is waited out (on the virtual clock) before the constructor returns, as a person waits for
    // the tabs; false returns while it shows.
    bool launchPictureWaitedOut = true;
    // The launch options the application gets (a push payload, ...).
    base::Json launchOptions = base::Json::object();
    // Runs once the stand-ins are up and the home is signed in, before the program starts: a
    // test arms faults or changes what the stand-ins serve here.
    std::function<void(serving::StandInServers&)> beforeLaunch;
    // The stand-ins' state folder: empty for a temporary one of its own, removed at the end; a
    // folder given is used and kept, so that a later launch (as the other user) finds what this
    // one left on the servers (kept messages, uploaded files).
    std::filesystem::path stateFolder;
    // Where the stand-ins hand the SMS codes they make (area code, number, code), as a person
    // reads them off the phone; none: they go nowhere.
    std::function<void(const std::string&, const std::string&, const std::string&)> sms;
  };

  // The guard of every wait on real work (answers, sockets): only a broken test reaches it.
  static constexpr std::chrono::milliseconds kRealTimeGuard{20000};

  LaunchedApp();
  explicit LaunchedApp(Options options);
  ~LaunchedApp();
  LaunchedApp(const LaunchedApp&) = delete;
  LaunchedApp& operator=(const LaunchedApp&) = delete;

  // Whether everything came up (a failure was reported to the test otherwise).
  bool launched() const { return launched_; }

  // ---- The parts ----
  const DemoUser& user() const { return options_.user; }
  serving::StandInServers& servers() { return *servers_; }
  AppDelegate& delegate() { return *delegate_; }
  ui::Window& window();
  Custom_tabbar& tabBar();
  // The other demo user, signed in to the chat server on first use.
  OtherUser& other();
  // The other demo user writes the signed-in one a one-to-one text through his own chat
  // connection; returns once the program has stored it and its conversation list has had time to
  // show it (the demo world leaves no conversation between the two demo users). False when it
  // never arrived.
  bool otherWrites(const std::string& text);
  // Selects the messages tab, waits (through its refreshes) for a conversation row showing `name`
  // and taps it: the chat screen it opened, or nullptr.
  KKChatController* openChatFromMessagesTab(const std::string& name);
  // Waits until a visible view shows exactly the text, moving the clock by the messages tab's
  // refresh interval between looks: a change that comes close after another is taken into that
  // list (and the other lists that refresh on a timer) only by its next refresh.
  bool waitForRow(std::string_view text);

  // ---- Time ----
  // Runs the loops and moves the clock until nothing is pending (see above).
  void settle();
  // Moves the virtual clock by `seconds` (its timers run on the way), then settles.
  void wait(double seconds);
  // Settles again and again until the condition holds (things arriving from the stand-ins on
  // their own); false when the real-time guard passed first.
  bool waitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds guard = kRealTimeGuard);
  // The real time settle() spent so far waiting for answers in flight (the stand-ins' work,
  // not the program's): what is left of a step's time is the main thread's own.
  double secondsWaitedForAnswers() const { return waitedForAnswers_; }

  // ---- Touches (screen points; one finger, as the mouse) ----
  void tap(ui::Point point);
  // Taps the middle of what shows of the view; false (and a test failure) when it is not visible.
  bool tap(const ui::View& view);
  // Taps the visible view that shows exactly this text (a label, a button's title, a cell's
  // text, a field's text or placeholder), the frontmost one when several do; false (and a test
  // failure listing the texts on screen) when none does.
  bool tapText(std::string_view text);
  void longPress(ui::Point point, double seconds = 1.0);
  // A finger that goes down and stays (a press held while something else happens), and its
  // lift, and its moves in between; none settles nor moves the clock.
  void touchDown(ui::Point point);
  void touchMove(ui::Point point);
  void touchUp(ui::Point point);
  // A finger moves from one point to the other in `steps` moves over `seconds` and lifts.
  void drag(ui::Point from, ui::Point to, int steps = 10, double seconds = 0.3);
  // A turn of the wheel over the point (points to scroll); false when nothing there scrolls.
  bool wheel(ui::Point point, double dx, double dy);

  // ---- Keys ----
  // Text committed by the input method, into the focused field; false when none has the focus.
  bool type(const std::string& text);
  bool press(const ui::KeyPress& key);
  bool pressReturn();
  bool pressBackspace();
  bool pressEscape();
  bool pressAltLeft();
  // Ctrl with a letter: 'c', 'x', 'v', 'a'.
  bool pressControl(char letter);

  // Turns the introduction's pages (a device that never signed in starts on the first) to the
  // last, where 登录 and 注册 are; false (and a test failure) when they never show.
  bool turnIntroductionToItsLastPage();
  // From the introduction (as after a launch signed out, or a sign-out): 登录, the user's number
  // and password typed into the fields, "登 录" tapped; returns once the introduction's stack is
  // gone and the chat connection has signed in. False (and a test failure) otherwise.
  bool signInThroughTheScreens();
  // The same as another demo user (after a sign-out, on the same home).
  bool signInThroughTheScreens(const DemoUser& user);

  // Closes the activity pop-up a launch with a character picked shows over the tabs, when it
  // shows; whether one was closed.
  bool closeActivityPopUp();

  // ---- The tab bar and the life cycle ----
  // Taps the tab's button (0 to 4); false when the tab bar is not visible.
  bool selectTab(int index);
  // The network comes (back): the system's status is read from its tables again and the
  // stand-ins can be reached; the clock moves by the reachability monitor's poll interval, so
  // that the program's monitor has read it and reported it, then settles.
  void networkReturns();
  // The network goes: the system reads as having none, the stand-ins can no longer be reached
  // (the application server answers "503" as a gateway would, the cloud's connections are cut
  // before a request is read), and the clock moves by the monitor's poll interval as above.
  void networkGoes();
  // The window minimised and restored, as the desktop window reports it.
  void enterBackground();
  void enterForeground();

  // ---- What the screen shows ----
  // The screen the user sees: through what is presented, the selected tab and the top of each
  // navigation stack.
  ui::ViewController* frontmost() const;
  template <typename Screen>
  Screen* frontmostAs() const {
    return dynamic_cast<Screen*>(frontmost());
  }
  // Whether a person sees the view: in a visible window, it and its superviews not hidden and
  // not transparent, some of it on the screen (inside every superview that clips), and some of
  // the pixels it or its subviews paint there are on top: as the windows are painted, nothing
  // painted after it changes them. So not under a presented screen, an alert, a sheet, a dimming
  // or any other view that paints over it, whether that view takes touches or not; and seen
  // through a clear view over it (a row's clear full-row button). A view that paints nothing
  // there (a clear button, a page that draws nothing) counts as seen where a touch at the middle
  // of its shown part reaches it, a subview or a superview of it.
  static bool isVisible(const ui::View& view);
  // The cheaper question of a touch alone: shown unhidden in a window, and a touch at the middle
  // of its shown part reaches it, a subview or a superview of it (so not under anything that
  // takes touches; a view that paints over it and takes none does not count).
  static bool isReachable(const ui::View& view);
  // The texts of the visible views of every window, back to front, as visibleViewWithText
  // reads them, then the texts of the toasts showing.
  static std::vector<std::string> visibleTexts();
  // Whether a visible view or a toast shows exactly the text.
  static bool showsText(std::string_view text);
  // Whether a toast of exactly this text shows on some window, unhidden and not faded out
  // (toasts take no touches: visibleViewWithText and tapText never find one).
  static bool showsToast(std::string_view text);
  // The frontmost visible view showing exactly this text, or nullptr.
  static ui::View* visibleViewWithText(std::string_view text);
  // The view whose text typing goes to, or nullptr.
  static ui::TextInput* firstResponder();
  // The alert and the action sheet showing, or nullptr.
  static ui::AlertView* alert();
  static ui::ActionSheet* actionSheet();

 private:
  void start();
  void stop();
  void touch(ui::Point point, int phase);
  // Runs the loops until no request is in flight and its answer is delivered, but those whose
  // answers the application stand-in holds back until the clock reaches their turn; false (and a
  // test failure) when the real-time guard passed first.
  bool awaitAnswers();
  // Runs the loops until the chat connection is neither connecting nor waiting for its sign-in's
  // answer (signed in, or closed); false (and a test failure) when the real-time guard passed
  // first.
  bool awaitChatSignIn();
  // Whether the chat connection is connecting or has written its sign-in and waits for the answer.
  bool chatSigningIn() const;
  // Moves the virtual clock, its timers running on the way, each date's requests answered before
  // the next date.
  void moveClock(double seconds);

  Options options_;
  bool launched_ = false;
  std::filesystem::path stateFolder_;
  std::unique_ptr<serving::StandInServers> servers_;
  std::shared_ptr<AppDelegate> delegate_;
  std::unique_ptr<OtherUser> other_;
  double waitedForAnswers_ = 0;
};

}  // namespace test
