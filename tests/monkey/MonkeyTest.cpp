// A monkey over the whole program: 晨风's program launched on the stand-ins and driven by a seeded
// stream of taps on what shows and at random points, drags, wheel turns, long presses, typed text
// (Chinese, emoji, very long, empty), Return, Backspace, Escape and Alt+Left, tab switches and the
// window going to the background and back, while 夜雨 sends texts, pictures, voice messages and
// cards to him and to their group. After every step the monkey checks what a person would notice
// (Monkey::check). A fault stops the run with the seed and the last events, enough to replay it.
//
//   ZORVI_MONKEY_SEED     the seed (a fixed one by default, the one the suite runs)
//   ZORVI_MONKEY_EVENTS   how many events (the suite's short run by default)
//   ZORVI_MONKEY_ALL=1    go on after a fault and list every fault at the end
//   ZORVI_MONKEY_PICTURES a folder where each fault leaves a picture of the windows
//
// The figures (events, screens reached by class name, faults) are printed at the end.

#include <cxxabi.h>
#include <execinfo.h>
#include <time.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

#include "app/Custom_tabbar.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "render/Snapshot.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/RootChatController.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/Control.h"
#include "ui/GrowingTextView.h"
#include "ui/ImageView.h"
#include "ui/KeyCommand.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RichTextLabel.h"
#include "ui/Screen.h"
#include "ui/TableViewCell.h"
#include "ui/TextInput.h"
#include "ui/View.h"
#include "ui/WebView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace monkey_test {

namespace {

using test::LaunchedApp;
using test::OtherUser;

// The suite's run: a fixed seed, and as many events as take about two minutes on two cores.
constexpr uint64_t kDefaultSeed = 20261216;
constexpr int kDefaultEvents = 2500;
constexpr int kProgressEvery = 5000;
// How many of the last events a fault report lists.
constexpr size_t kEventsKept = 50;
// A step (one input and everything it set off) whose work keeps the main thread busy longer
// than this has left it without an answer for too long; sanitizer builds run slower. The work is
// the thread's processor time (a machine busy with other work does not count); a step that
// blocks the thread without working is caught by its real time, bounded more loosely.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kAnswerSeconds = 3;
#else
constexpr double kAnswerSeconds = 1;
#endif
constexpr double kBlockedSeconds = 5 * kAnswerSeconds;

// The processor time the calling thread used so far.
double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
// A step still running after this long is a hang: the watchdog prints the log and aborts.
constexpr int kHangSeconds = 120;
// A screen showing nothing but its background for longer than this (virtual time, its requests
// answered) is blank.
constexpr double kBlankSeconds = 2;
// Where a title bar's back button sits: its left end, under the status bar.
constexpr ui::Size kBackButtonArea{80, 64};
// A message may go to a chat the monkey never used when it picked the chat in a list of friends
// or groups (a share to a friend) this many events before.
constexpr int kPickedChatEvents = 5;
// What the settings ask before signing out.
constexpr const char* kSignOutQuestion = "您确认要退出登录吗?";
// 周末开黑群, which both demo users are in.
constexpr const char* kDemoGroup = "500";

uint64_t settingFromEnvironment(const char* name, uint64_t fallback) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return fallback;
  return std::strtoull(value, nullptr, 10);
}

std::string className(const void* object, const std::type_info& type) {
  if (object == nullptr) return "(none)";
  int status = 0;
  char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string result = status == 0 && name != nullptr ? name : type.name();
  std::free(name);
  return result;
}

std::string classOf(const ui::ViewController* controller) {
  return controller == nullptr ? "(none)" : className(controller, typeid(*controller));
}

std::string classOf(const ui::View* view) {
  return view == nullptr ? "(none)" : className(view, typeid(*view));
}

// The text a view shows, for the log.
std::string labelOf(const ui::View& view) {
  if (const auto* label = dynamic_cast<const ui::Label*>(&view)) return label->text();
  if (const auto* button = dynamic_cast<const ui::Button*>(&view))
    return button->titleForState(ui::ControlState::Normal).value_or("");
  return "";
}

// Every view of the visible windows, back to front.
void forEachView(const std::function<void(ui::View&)>& visit) {
  std::function<void(ui::View&)> walk = [&](ui::View& view) {
    visit(view);
    const auto subviews = view.subviews();
    for (const auto& sub : subviews) walk(*sub);
  };
  for (ui::Window* window : ui::Window::windows()) walk(*window);
}

// ---- The log, kept where a crash handler can print it ----

std::mutex logMutex;
std::deque<std::string> lastEvents;
uint64_t runSeed = 0;
// Written once per event: the crash handler prints it without taking the mutex.
std::array<char, 64 * 1024> crashText{};
std::atomic<size_t> crashTextLength{0};

void rememberEvent(std::string event) {
  std::lock_guard lock(logMutex);
  lastEvents.push_back(std::move(event));
  while (lastEvents.size() > kEventsKept) lastEvents.pop_front();
  std::string text = "monkey: seed " + std::to_string(runSeed) + ", the last events:\n";
  for (const std::string& each : lastEvents) text += "  " + each + "\n";
  const size_t length = std::min(text.size(), crashText.size());
  std::copy_n(text.data(), length, crashText.data());
  crashTextLength = length;
}

std::string eventsReport() {
  std::lock_guard lock(logMutex);
  std::string text = "seed " + std::to_string(runSeed) + " (ZORVI_MONKEY_SEED=" +
                     std::to_string(runSeed) + "), the last events:\n";
  for (const std::string& each : lastEvents) text += "  " + each + "\n";
  return text;
}

void writeCrashText() {
  const size_t length = crashTextLength.load();
  if (length > 0) {
    const ssize_t ignored = ::write(STDERR_FILENO, crashText.data(), length);
    (void)ignored;
  }
}

void onFatalSignal(int signal) {
  writeCrashText();
  // Where it happened, for a crash that does not come again under a debugger.
  void* frames[64];
  backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// ---- The watchdog: a step that never ends ----

class Watchdog {
 public:
  Watchdog() : thread_([this] { watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  void stepStarted() {
    std::lock_guard lock(mutex_);
    stepStart_ = std::chrono::steady_clock::now();
    inStep_ = true;
  }
  void stepEnded() {
    std::lock_guard lock(mutex_);
    inStep_ = false;
  }

 private:
  void watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
      wake_.wait_for(lock, std::chrono::seconds(1));
      if (inStep_ && std::chrono::steady_clock::now() - stepStart_ > std::chrono::seconds(kHangSeconds)) {
        const char message[] = "monkey: a step has run for two minutes; the main thread hangs\n";
        const ssize_t ignored = ::write(STDERR_FILENO, message, sizeof message - 1);
        (void)ignored;
        writeCrashText();
        std::abort();
      }
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool inStep_ = false;
  std::chrono::steady_clock::time_point stepStart_;
  std::thread thread_;
};

// ---- What the monkey types ----

std::string veryLongText() {
  std::string text;
  for (int i = 0; i < 400; ++i) text += "很长的一段话🎮";
  return text;
}

const std::vector<std::string>& typedTexts() {
  static const std::vector<std::string> texts = {
      "你好", "今晚开黑吗？", "😀👍🎮🔥", "abc 123", "", "@", "  ", "第一行\n第二行", veryLongText(),
  };
  return texts;
}

// ---- Faults the monkey meets in screens other work is mending now ----
// Each entry names a fault by the start of its report; the monkey counts it and goes on. The
// list empties as those mends land.
const std::vector<std::string>& toleratedFaults() {
  static const std::vector<std::string> faults = {};
  return faults;
}

class Monkey {
 public:
  Monkey(LaunchedApp& app, uint64_t seed, int events, bool keepGoing)
      : app_(app), random_(seed), events_(events), keepGoing_(keepGoing) {
    runSeed = seed;
    app_.servers().chat().setRelayedHandler([this](const serving::StandInChatServer::Relayed& relayed) {
      std::lock_guard lock(relayedMutex_);
      relayed_.push_back(relayed);
    });
  }
  ~Monkey() { app_.servers().chat().setRelayedHandler(nullptr); }

  // Runs the events; false at the first fault that is not tolerated (unless keepGoing).
  bool run() {
    Watchdog watchdog;
    for (step_ = 1; step_ <= events_; ++step_) {
      watchdog.stepStarted();
      const auto start = std::chrono::steady_clock::now();
      const double startWork = threadSeconds();
      const double waitedBefore = app_.secondsWaitedForAnswers();
      passingTime_ = 0;
      passingWork_ = 0;
      const bool timed = oneEvent();
      const double worked = threadSeconds() - startWork - passingWork_;
      // The step's time without the waits for the stand-ins' answers and without the time the
      // virtual clock was moved on purpose (every timer of those seconds runs then).
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() -
          (app_.secondsWaitedForAnswers() - waitedBefore) - passingTime_;
      watchdog.stepEnded();
      if (timed && worked > kAnswerSeconds)
        fault("the main thread was busy for " + std::to_string(worked) + " s");
      else if (timed && took > kBlockedSeconds)
        fault("the main thread answered only after " + std::to_string(took) + " s");
      check();
      // What the harness itself reported (a request never answered) gets the events as well.
      if (::testing::Test::HasFailure() && !harnessFailed_) {
        harnessFailed_ = true;
        fault("the launched program's harness reported a failure (above)");
      }
      if (!faults_.empty() && !keepGoing_) return false;
      // A long run says how far it got, so that one stopped from outside still has its figures.
      if (step_ % kProgressEvery == 0)
        std::cerr << "monkey: " << step_ << " events, " << screens_.size() << " screens, "
                  << faults_.size() << " faults" << std::endl;
    }
    return faults_.empty();
  }

  std::string figures() const {
    std::ostringstream out;
    out << "monkey: seed " << runSeed << ", " << (step_ - 1) << " events; " << screens_.size()
        << " screens reached:";
    for (const auto& [name, count] : screens_) out << "\n  " << name << " (" << count << ")";
    out << "\nfaults: " << faults_.size() << ", tolerated: " << tolerated_.size();
    for (const auto& [what, count] : tolerated_) out << "\n  tolerated: " << what << " (" << count << ")";
    return out.str();
  }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  // ---- Events ----

  // Lets virtual time pass; the real time that takes is not the main thread's answer.
  void passTime(double seconds) {
    const auto start = std::chrono::steady_clock::now();
    const double startWork = threadSeconds();
    app_.wait(seconds);
    passingTime_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    passingWork_ += threadSeconds() - startWork;
  }

  // One random event; answers whether its time counts as the main thread's answer (the other
  // user's uploads wait on the stand-ins, not on the program).
  bool oneEvent() {
    // Signing out ends the run's use of the program: the question is always answered no.
    if (ui::AlertView* alert = LaunchedApp::alert(); alert != nullptr && alert->message() == kSignOutQuestion)
      return log("Escape to keep signed in", [&] { app_.pressEscape(); });
    const int roll = pick(100);
    if (roll < 30) return tapControl(false);
    if (roll < 38) return tapAnywhere();
    if (roll < 46) return dragOrScroll();
    if (roll < 50) return tapControl(true);
    if (roll < 62) return typeText();
    if (roll < 67) return log("Return", [&] { app_.pressReturn(); });
    if (roll < 70) return log("Backspace", [&] { app_.pressBackspace(); });
    if (roll < 76) return backKey(false);
    if (roll < 79) return backKey(true);
    if (roll < 86) return switchTab();
    if (roll < 88) return backgroundAndBack();
    if (roll < 96) return otherUserSends();
    const double seconds = 0.5 + pick(30) / 10.0;
    return log("wait " + std::to_string(seconds) + " s", [&] { passTime(seconds); });
  }

  bool log(const std::string& what, const std::function<void()>& act) {
    noteScreenBefore();
    rememberEvent("#" + std::to_string(step_) + " " + what + " on " + classOf(app_.frontmost()));
    act();
    return true;
  }

  // Controls, cells, fields and views with gestures that a person sees.
  std::vector<ui::View*> touchables() {
    std::vector<ui::View*> found;
    forEachView([&](ui::View& view) {
      if (!view.isUserInteractionEnabled()) return;
      const bool touchable = dynamic_cast<ui::Control*>(&view) != nullptr ||
                             dynamic_cast<ui::TableViewCell*>(&view) != nullptr ||
                             dynamic_cast<ui::CollectionViewCell*>(&view) != nullptr ||
                             dynamic_cast<ui::TextInput*>(&view) != nullptr ||
                             !view.gestureRecognizers().empty();
      if (touchable && LaunchedApp::isVisible(view)) found.push_back(&view);
    });
    return found;
  }

  // What shows of the view on the screen, inside every superview that clips (covered or not).
  static ui::Rect shownPart(const ui::View& view) {
    ui::Rect part = view.convertRectToView(view.bounds(), nullptr);
    for (const ui::View* above = view.superview(); above != nullptr; above = above->superview())
      if (above->clipsToBounds()) part = part.intersection(above->convertRectToView(above->bounds(), nullptr));
    return part.intersection(ui::Screen::main().bounds());
  }

  // Whether a person sees the view where it is, covered or not: in a window, it and its
  // superviews neither hidden nor transparent, some of it on the screen.
  static bool isShown(const ui::View& view) {
    if (view.window() == nullptr) return false;
    for (const ui::View* each = &view; each != nullptr; each = each->superview())
      if (each->isHidden() || each->alpha() <= 0.01) return false;
    return !shownPart(view).isEmpty();
  }

  static ui::Point middleOf(const ui::View& view) {
    const ui::Rect part = shownPart(view);
    return {part.midX(), part.midY()};
  }

  bool tapControl(bool longPress) {
    const std::vector<ui::View*> views = touchables();
    if (views.empty()) return tapAnywhere();
    ui::View* view = views[pick(views.size())];
    const ui::Point point = middleOf(*view);
    std::ostringstream what;
    what << (longPress ? "long press " : "tap ") << classOf(view) << " \"" << labelOf(*view).substr(0, 40)
         << "\" at (" << point.x << ", " << point.y << ")";
    return log(what.str(), [&] {
      if (longPress) {
        app_.longPress(point, 0.6 + pick(10) / 10.0);
      } else {
        app_.tap(point);
      }
    });
  }

  ui::Point randomPoint() {
    const ui::Rect screen = ui::Screen::main().bounds();
    return {screen.x() + pick(static_cast<uint64_t>(screen.width())),
            screen.y() + pick(static_cast<uint64_t>(screen.height()))};
  }

  bool tapAnywhere() {
    const ui::Point point = randomPoint();
    std::ostringstream what;
    what << "tap at (" << point.x << ", " << point.y << ")";
    return log(what.str(), [&] { app_.tap(point); });
  }

  bool dragOrScroll() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Point from = randomPoint();
    std::ostringstream what;
    switch (pick(4)) {
      case 0: {
        const double dy = (pick(2) == 0 ? -1.0 : 1.0) * (50 + pick(400));
        what << "wheel at (" << from.x << ", " << from.y << ") by " << dy;
        return log(what.str(), [&] { app_.wheel(from, 0, dy); });
      }
      case 1: {
        // From the left edge to the right: the back swipe.
        const ui::Point edge{screen.x() + 5, from.y};
        const ui::Point to{screen.x() + screen.width() * 0.8, from.y};
        what << "swipe from the left edge at y " << from.y;
        return log(what.str(), [&] { app_.drag(edge, to); });
      }
      default: {
        const ui::Point to{from.x + static_cast<double>(pick(200)) - 100,
                           std::clamp(from.y + static_cast<double>(pick(600)) - 300, screen.y(),
                                      screen.y() + screen.height() - 1)};
        what << "drag (" << from.x << ", " << from.y << ") to (" << to.x << ", " << to.y << ")";
        return log(what.str(), [&] { app_.drag(from, to, 2 + static_cast<int>(pick(10))); });
      }
    }
  }

  // Every text input of the windows with its text.
  static std::map<ui::TextInput*, std::string> inputTexts() {
    std::map<ui::TextInput*, std::string> texts;
    forEachView([&](ui::View& view) {
      if (auto* input = dynamic_cast<ui::TextInput*>(&view)) texts[input] = input->text();
    });
    return texts;
  }

  bool typeText() {
    const std::vector<std::string>& texts = typedTexts();
    const std::string& text = texts[pick(texts.size())];
    ui::TextInput* focused = LaunchedApp::firstResponder();
    const auto before = inputTexts();
    ui::ViewController* screen = app_.frontmost();
    const bool overlay = ui::KeyCommand::frontmostOverlay() != nullptr;
    const bool focusedVisible = focused != nullptr && isShown(focused->inputOwnerView());
    const bool focusedOnScreen = focused != nullptr && belongsToScreen(focused->inputOwnerView(), screen);
    log("type \"" + text.substr(0, 30) + (text.size() > 30 ? "…" : "") + "\" (" +
            std::to_string(text.size()) + " bytes) into " +
            (focused ? classOf(&focused->inputOwnerView()) : std::string("nothing")),
        [&] { app_.type(text); });
    const auto after = inputTexts();
    for (const auto& [input, was] : before) {
      const auto now = after.find(input);
      if (now == after.end() || now->second == was) continue;
      if (input != focused) {
        fault("typed text landed in a " + classOf(&input->inputOwnerView()) +
              " that did not have the focus");
      } else if (!focusedVisible) {
        fault("typed text landed in a " + classOf(&input->inputOwnerView()) + " that is not visible");
      } else if (!focusedOnScreen && !overlay) {
        fault("typed text landed in a " + classOf(&input->inputOwnerView()) + " of another screen than " +
              classOf(screen));
      }
    }
    return true;
  }

  // Whether the view is part of the screen: in its view, or in the title bar of its stack.
  static bool belongsToScreen(ui::View& view, ui::ViewController* screen) {
    if (screen == nullptr) return false;
    if (screen->isViewLoaded() && view.isDescendantOfView(screen->view().get())) return true;
    ui::NavigationController* navigation = screen->navigationController();
    return navigation != nullptr && view.isDescendantOfView(navigation->navigationBar().get());
  }

  bool isTabRoot(const ui::ViewController* screen) const {
    if (screen == nullptr) return true;
    ui::NavigationController* navigation = screen->navigationController();
    if (screen->presentingViewController() != nullptr) return false;
    return navigation == nullptr || navigation->viewControllers().empty() ||
           navigation->viewControllers().front().get() == screen;
  }

  bool backKey(bool altLeft) {
    ui::ViewController* before = app_.frontmost();
    // An overlay, or the typing of a focused input, takes the key before the screen does.
    const bool overlay = ui::KeyCommand::frontmostOverlay() != nullptr || LaunchedApp::firstResponder() != nullptr;
    const bool root = isTabRoot(before);
    const std::string name = classOf(before);
    log(altLeft ? "Alt+Left" : "Escape", [&] { altLeft ? app_.pressAltLeft() : app_.pressEscape(); });
    // A screen that is not the first of its tab goes back, or asks first (an alert, a sheet);
    // one that stays does what its back button does (a web page steps back through its own
    // history), so it shows one.
    if (!overlay && !root && app_.frontmost() == before && ui::KeyCommand::frontmostOverlay() == nullptr &&
        !showsBackButton())
      fault("the back key did not leave " + name + ", which shows no back button");
    return true;
  }

  // A visible button at the left end of the title bar.
  static bool showsBackButton() {
    bool found = false;
    forEachView([&](ui::View& view) {
      if (found || dynamic_cast<ui::Button*>(&view) == nullptr || !LaunchedApp::isVisible(view)) return;
      const ui::Point middle = middleOf(view);
      found = middle.x < kBackButtonArea.width && middle.y < kBackButtonArea.height;
    });
    return found;
  }

  bool switchTab() {
    const auto tab = static_cast<int>(pick(5));
    return log("tab " + std::to_string(tab), [&] {
      if (LaunchedApp::isVisible(*app_.tabBar().tab_btn()[static_cast<size_t>(tab)])) {
        app_.selectTab(tab);
      }
    });
  }

  bool backgroundAndBack() {
    const double seconds = pick(2) == 0 ? 1 : 120;
    return log("background for " + std::to_string(static_cast<int>(seconds)) + " s and back", [&] {
      app_.enterBackground();
      passTime(seconds);
      app_.enterForeground();
    });
  }

  bool otherUserSends() {
    OtherUser& other = app_.other();
    // What reached him meanwhile is read (and dropped), so that his connection never backs up.
    other.receive([](const ChatMsg&) { return false; }, std::chrono::milliseconds(2));
    const OtherUser::Peer to = pick(3) == 0 ? OtherUser::group(kDemoGroup)
                                            : OtherUser::user(app_.user().userId);
    const std::string where = to.group ? "the group" : "晨风";
    switch (pick(5)) {
      case 0:
        log("夜雨 sends a picture to " + where, [&] {
          other.sendPicture(to, {static_cast<double>(50 + pick(1500)), static_cast<double>(50 + pick(1500))});
          app_.settle();
        });
        return false;
      case 1:
        log("夜雨 sends a voice message to " + where, [&] {
          other.sendVoice(to, 1 + static_cast<double>(pick(5)));
          app_.settle();
        });
        return false;
      case 2: {
        static const std::vector<base::Json> cards = {
            {{"type", "3"}, {"title", "分享的动态"}, {"msg", "123"}, {"thumb", ""}, {"isDyn", "1"}},
            {{"type", "teamInvite"}, {"teamId", "1"}, {"gameid", "1"}, {"msg", "来组队"}},
            {{"type", "passRequest"}, {"msg", "一起玩"}},
            {{"type", "sendGroupNotice"}, {"msg", "群公告"}},
        };
        const base::Json& card = cards[pick(cards.size())];
        log("夜雨 sends a card " + card.dump() + " to " + where, [&] {
          other.sendCard(to, "[卡片]", card);
          app_.settle();
        });
        return false;
      }
      default: {
        const std::vector<std::string>& texts = typedTexts();
        const std::string& text = texts[pick(texts.size())];
        log("夜雨 sends \"" + text.substr(0, 30) + "\" to " + where, [&] {
          other.sendText(to, text.empty() ? "空" : text);
          app_.settle();
        });
        return false;
      }
    }
  }

  // ---- Checks ----

  // The screen before the event: what a chat screen's field holds is what may be sent from it,
  // whether it was typed there or put there by the emoji keyboard (which takes the focus away).
  void noteScreenBefore() {
    if (classOf(app_.frontmost()).find("Select") != std::string::npos) lastPickStep_ = step_;
    if (auto* chat = dynamic_cast<RootChatController*>(app_.frontmost())) {
      composedIn_.insert(chat->chatWithUser);
      if (ui::TextInput* focused = LaunchedApp::firstResponder())
        composedTexts_[chat->chatWithUser].insert(trimmed(focused->text()));
      if (auto* oneChat = dynamic_cast<KKChatController*>(chat); oneChat && oneChat->textView)
        composedTexts_[chat->chatWithUser].insert(trimmed(oneChat->textView->text()));
    }
  }

  static std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \n\t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \n\t");
    return text.substr(first, last - first + 1);
  }

  void check() {
    ui::ViewController* screen = app_.frontmost();
    ++screens_[classOf(screen)];
    noteScreenBefore();
    checkBlank(screen);
    checkSent();
  }

  // Whether something of the screen draws more than its background, where it would be seen
  // were nothing laid over it (a screen under a sheet or a notice is not blank).
  static bool showsSomething(ui::ViewController* screen) {
    if (!screen->isViewLoaded()) return false;
    ui::View* root = screen->view().get();
    bool shows = false;
    std::function<void(ui::View&)> walk = [&](ui::View& view) {
      if (shows || view.isHidden() || view.alpha() <= 0.01) return;
      if (&view != root) {
        bool draws = false;
        if (const auto* label = dynamic_cast<const ui::Label*>(&view)) {
          draws = !label->text().empty() || label->attributedText().has_value();
        } else if (const auto* image = dynamic_cast<const ui::ImageView*>(&view)) {
          draws = image->image() != nullptr;
        } else if (dynamic_cast<const ui::Control*>(&view) != nullptr ||
                   dynamic_cast<const ui::TextInput*>(&view) != nullptr ||
                   dynamic_cast<const ui::WebView*>(&view) != nullptr ||
                   dynamic_cast<const ui::RichTextLabel*>(&view) != nullptr) {
          draws = true;
        } else {
          const ui::Color color = view.backgroundColor();
          draws = color.alpha > 0.01 && !(color == root->backgroundColor());
        }
        if (draws && !shownPart(view).isEmpty()) {
          shows = true;
          return;
        }
      }
      const auto subviews = view.subviews();
      for (const auto& sub : subviews) walk(*sub);
    };
    walk(*root);
    return shows;
  }

  void checkBlank(ui::ViewController* screen) {
    if (screen == nullptr || ui::KeyCommand::frontmostOverlay() != nullptr || showsSomething(screen)) {
      blankScreen_ = nullptr;
      return;
    }
    if (blankScreen_ != screen) {
      blankScreen_ = screen;
      blankSince_ = base::now();
      return;
    }
    if (base::now() - blankSince_ > kBlankSeconds) {
      fault(classOf(screen) + " shows nothing but its background");
      blankScreen_ = nullptr;
    }
  }

  void checkSent() {
    std::vector<serving::StandInChatServer::Relayed> relayed;
    {
      std::lock_guard lock(relayedMutex_);
      relayed.swap(relayed_);
    }
    for (const auto& message : relayed) {
      if (message.sender != app_.user().userId) continue;
      if (!composedIn_.count(message.to) && step_ - lastPickStep_ > kPickedChatEvents) {
        fault("a " + message.msgType + " message went to " + message.to +
              ", whose chat the monkey never used: \"" + message.body.substr(0, 60) + "\"");
        continue;
      }
      if (!message.payload.empty() || !composedIn_.count(message.to)) continue;
      std::string text = message.body;
      if (message.toGroup) {
        const auto wrapped = base::parseJson(message.body);
        if (wrapped && wrapped->is_object() && wrapped->contains("content"))
          text = (*wrapped)["content"].is_string() ? (*wrapped)["content"].get<std::string>() : text;
      }
      if (!composedTexts_[message.to].count(trimmed(text)))
        fault("a text went to " + message.to + " that was not composed in its chat: \"" +
              text.substr(0, 60) + "\"");
    }
  }

  void fault(const std::string& what) {
    for (const std::string& known : toleratedFaults()) {
      if (what.rfind(known, 0) == 0) {
        ++tolerated_[known];
        return;
      }
    }
    const std::string report =
        "at event " + std::to_string(step_) + ": " + what + "\n" + eventsReport();
    faults_.push_back(what);
    harnessFailed_ = true;
    ADD_FAILURE() << "monkey: " << report;
    if (const char* folder = std::getenv("ZORVI_MONKEY_PICTURES")) {
      int index = 0;
      for (ui::Window* window : ui::Window::windows()) {
        render::writePng(*window->layer(), std::string(folder) + "/fault-" + std::to_string(faults_.size()) +
                                               "-event-" + std::to_string(step_) + "-window-" +
                                               std::to_string(index++) + ".png",
                         1);
      }
    }
  }

  uint64_t pick(uint64_t bound) {
    if (bound == 0) return 0;
    return std::uniform_int_distribution<uint64_t>(0, bound - 1)(random_);
  }

  LaunchedApp& app_;
  std::mt19937_64 random_;
  int events_;
  bool keepGoing_;
  int step_ = 0;
  int lastPickStep_ = -1000000;
  double passingTime_ = 0;
  double passingWork_ = 0;
  bool harnessFailed_ = false;
  std::map<std::string, int> screens_;
  std::vector<std::string> faults_;
  std::map<std::string, int> tolerated_;
  ui::ViewController* blankScreen_ = nullptr;
  double blankSince_ = 0;
  std::set<std::string> composedIn_;
  std::map<std::string, std::set<std::string>> composedTexts_;
  std::mutex relayedMutex_;
  std::vector<serving::StandInChatServer::Relayed> relayed_;
};

TEST(MonkeyTest, UsesTheWholeProgramWithoutAFault) {
  const uint64_t seed = settingFromEnvironment("ZORVI_MONKEY_SEED", kDefaultSeed);
  const auto events = static_cast<int>(settingFromEnvironment("ZORVI_MONKEY_EVENTS", kDefaultEvents));
  const bool keepGoing = settingFromEnvironment("ZORVI_MONKEY_ALL", 0) != 0;
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, onFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(writeCrashText);
#endif

  LaunchedApp app;
  ASSERT_TRUE(app.launched());
  // 夜雨 is online from the start, so that what is sent to him is read.
  ASSERT_TRUE(app.other().signedIn());
  {
    Monkey monkey(app, seed, events, keepGoing);
    const bool passed = monkey.run();
    std::cout << monkey.figures() << std::endl;
    EXPECT_TRUE(passed) << monkey.faults().size() << " faults";
  }
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, SIG_DFL);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  std::lock_guard lock(logMutex);
  lastEvents.clear();
  crashTextLength = 0;
}

}  // namespace

}  // namespace monkey_test
