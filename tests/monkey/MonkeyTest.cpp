// A monkey over the whole program: 晨风's program launched on the stand-ins and driven by a seeded
// stream of taps on what shows (those tapped less often on a screen more likely) and at random
// points, drags, wheel turns, long presses, typed text (Chinese, emoji, very long, empty; half the
// time into a field tapped first), Return, Backspace and the editing keys, Escape and Alt+Left,
// tab switches, the window going to the background and back, and now and then a sign-out and
// sign-in, while 夜雨 sends texts, pictures, voice messages and cards to him and to their group.
// Between two events a person's pause passes on the virtual clock, so the program's timers run;
// the photo library and the picture pickers hand over pictures of the run's own. After every step
// the monkey checks what a person would notice (Monkey::check). A fault stops the run with the
// seed and the last events.
//
// A run is the same each time for a seed: each event is drawn from the seed and what shows, the
// other user's sends are taken in before the next event, and the trace file keeps every event
// with the screen it left, so that a replay repeats the run and says where it parts from it.
//
//   ZORVI_MONKEY_SEED     the seed (a fixed one by default, the one the suite runs)
//   ZORVI_MONKEY_EVENTS   how many events (the suite's short run by default)
//   ZORVI_MONKEY_ALL=1    go on after a fault and list every fault at the end
//   ZORVI_MONKEY_PICTURES a folder where each fault leaves a picture of the windows
//   ZORVI_MONKEY_TRACE    a file every event is written to, a JSON object a line
//   ZORVI_MONKEY_REPLAY   a trace to play again in place of the seed's events
//
// The figures (events, screens reached by class name, faults) are printed at the end.

#include <curl/curl.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <malloc.h>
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
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <regex>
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

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/screen/IntroduceViewController.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "device/ImagePicker.h"
#include "device/PhotoLibrary.h"
#include "render/Snapshot.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/RootChatController.h"
#include "chat/transport/XMPPHelper.h"
#include "serving/GroupBook.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"
#include "support/app/LaunchedApp.h"
#include "support/app/OtherUser.h"
#include "support/ProcessReset.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/CollectionViewCell.h"
#include "ui/Control.h"
#include "ui/GraphicsContext.h"
#include "ui/GrowingTextView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/KeyCommand.h"
#include "ui/Label.h"
#include "ui/LiveCounts.h"
#include "ui/NavigationController.h"
#include "ui/RichTextLabel.h"
#include "ui/ScriptedWebView.h"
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
// The run a replay repeats in the suite.
constexpr uint64_t kReplaySeed = 20261217;
constexpr int kReplayEvents = 300;
// How much of what the screen shows the trace keeps with each event.
constexpr size_t kTracedTextBytes = 240;
// How many of the last events a fault report lists.
constexpr size_t kEventsKept = 50;
// A step (one input and everything it set off) whose work keeps the main thread busy longer
// than this has left it without an answer for too long; sanitizer builds run slower (the thread
// sanitizer several times slower than the address sanitizer). The work is the thread's processor
// time (a machine busy with other work does not count); a step that blocks the thread without
// working is caught by its real time, bounded more loosely (less the time the thread was ready to
// run while the machine ran other work).
#if defined(__SANITIZE_THREAD__)
constexpr double kAnswerSeconds = 10;
#elif defined(__SANITIZE_ADDRESS__)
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
// How long the calling thread waited so far, ready to run, for a processor the machine gave to
// other work (0 where the system does not tell).
double threadQueuedSeconds() {
  std::ifstream stats("/proc/thread-self/schedstat");
  uint64_t ranNanoseconds = 0;
  uint64_t queuedNanoseconds = 0;
  if (!(stats >> ranNanoseconds >> queuedNanoseconds)) return 0;
  return static_cast<double>(queuedNanoseconds) / 1e9;
}
// A step still running after this long is a hang: the watchdog prints the log and aborts.
constexpr int kHangSeconds = 120;
// A screen showing nothing but its background for longer than this (virtual time, its requests
// answered) is blank.
constexpr double kBlankSeconds = 2;
// Where a title bar's back button sits: its left end, under the status bar.
constexpr ui::Size kBackButtonArea{80, 64};
// A message may go to a chat the monkey never used when it picked the chat in a list of friends
// or groups (a share to a friend, or the groups a new team's declaration is sent to) this many
// events before: the confirmation that follows the pick may wait for an upload and a few taps.
constexpr int kPickedChatEvents = 25;
// A person's pause between two events: 0.2 s to 0.6 s in steps of 0.1 s.
constexpr double kShortestPause = 0.2;
constexpr double kPauseStep = 0.1;
constexpr uint64_t kPauseSteps = 4;
// A screen seen fewer times than this, or than one event in kSeldomShare of the run so far, is
// seldom seen: it keeps the monkey a while (a second draw instead of leaving), and a control
// that led to it before is tapped more readily, as is one that led to a screen with such a
// control (he finds his way back to the corners of the program).
constexpr int kSeldomSeen = 30;
constexpr int kSeldomShare = 500;
constexpr double kWayToSeldomWeight = 4;
constexpr double kWayTowardsSeldomWeight = 2;
// The grid by which controls without a text are told apart by place.
constexpr double kPlaceGrid = 40;
// One sign-out question in this many is answered yes.
constexpr uint64_t kSignOutsAnsweredYes = 4;
// Now and then he goes to his settings and taps 退出登录, as a person does before handing the
// computer on: one event in this many, from the tabs.
constexpr uint64_t kSignOutVisits = 400;
// Signed out, he uses the screens of the signed-out program (the introduction, sign-in,
// registration, the password reset, the countries) and signs in again once in this many events.
constexpr uint64_t kSignedOutEvents = 30;
// How many back keys at most take him from a signed-out screen to the introduction.
constexpr int kBackKeysToIntroduction = 12;
// How long the program may take to take in what 夜雨 sent (real time: the stand-ins' threads).
constexpr std::chrono::milliseconds kSendSettles{5000};
// How long the chat server may keep what it handed his program before a receipt of his releases
// it (real time: the program's chat queue and the stand-ins' threads, slower under a sanitizer).
constexpr std::chrono::milliseconds kReleaseSettles{static_cast<int64_t>(std::max(5.0, kBlockedSeconds) * 1000)};
// Pictures of the photo library and the pickers.
constexpr int kLibraryPictures = 4;
// One tap on a screen's controls in this many follows a link of the web page it shows instead.
constexpr uint64_t kLinkTaps = 3;
// How long the stand-ins may take to hand over a page whose links he looks at.
constexpr long kPageFetchSeconds = 10;
// The mark the stand-ins' demo world sets once it recommended players to a user, the last of
// what it sends him after his first sign-in.
constexpr const char* kRecommendedMark = "discover-recommended-";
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

// At most `bytes` of the text, cut before a character rather than through it (the trace is JSON,
// which takes whole characters only).
std::string prefixOf(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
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

// The process's resident memory (VmRSS), in KB.
long residentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return 0;
}

// The screens alive that are in no container, presented by none and shown in no window: held
// after they left.
std::vector<std::string> screensHeldOffTheScreen() {
  std::vector<std::string> held;
  for (ui::ViewController* controller : ui::liveViewControllers()) {
    if (controller->parentViewController() != nullptr || controller->presentingViewController() != nullptr) continue;
    if (controller->isViewLoaded() && controller->view()->window() != nullptr) continue;
    held.push_back(classOf(controller));
  }
  std::sort(held.begin(), held.end());
  return held;
}

// The process's memory for the progress lines: resident, and of the allocator's heaps what is
// in use and what was given back to them but not to the system; and how many screens and views
// are alive.
std::string memoryFigures() {
  const struct mallinfo2 heaps = mallinfo2();
  return std::to_string(residentKilobytes()) + " KB resident (heap: " +
         std::to_string((heaps.uordblks + heaps.hblkhd) / 1024) + " KB in use, " +
         std::to_string(heaps.fordblks / 1024) + " KB free in the allocator), " +
         std::to_string(ui::liveViewControllerCount()) + " screens and " + std::to_string(ui::liveViewCount()) +
         " views alive, " + std::to_string(screensHeldOffTheScreen().size()) + " screens held off the screen";
}

// ---- The links of a web page ----

// The web page that shows on top (the one a person would tap into), if any.
ui::ScriptedWebView* shownWebPage() {
  ui::ScriptedWebView* found = nullptr;
  forEachView([&](ui::View& view) {
    if (auto* page = dynamic_cast<ui::ScriptedWebView*>(&view); page != nullptr && LaunchedApp::isReachable(view))
      found = page;
  });
  return found;
}

// The page at an address as the stand-ins serve it, fetched on this thread (the program's loops
// do not run meanwhile): the window's web engine gets the same.
std::string fetchedPage(const std::string& address) {
  std::string body;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) return body;
  curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kPageFetchSeconds);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* data, size_t size, size_t count, void* into) {
    static_cast<std::string*>(into)->append(data, size * count);
    return size * count;
  });
  long status = 0;
  if (curl_easy_perform(curl) != CURLE_OK ||
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status != 200)
    body.clear();
  curl_easy_cleanup(curl);
  return body;
}

std::string htmlUnescaped(std::string text) {
  static const std::vector<std::pair<std::string, std::string>> entities = {
      {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities)
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + character.size()))
      text.replace(at, entity.size(), character);
  return text;
}

// The links of the page shown at an address (its href attributes), made absolute.
std::vector<std::string> linksOf(const std::string& address) {
  std::vector<std::string> links;
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return links;
  const std::string html = fetchedPage(address);
  const size_t pathStart = address.find('/', address.find("//") + 2);
  const std::string origin = pathStart == std::string::npos ? address : address.substr(0, pathStart);
  const std::string bare = address.substr(0, address.find('?'));
  const std::string folder = bare.substr(0, bare.rfind('/') + 1);
  static const std::regex href("href=\"([^\"]*)\"");
  for (auto match = std::sregex_iterator(html.begin(), html.end(), href); match != std::sregex_iterator(); ++match) {
    const std::string link = htmlUnescaped((*match)[1].str());
    if (link.empty() || link[0] == '#') continue;
    if (link.find("://") != std::string::npos) links.push_back(link);
    else if (link[0] == '/') links.push_back(origin + link);
    else links.push_back(folder + link);
  }
  return links;
}

// ---- The log, kept where a crash handler can print it ----

std::mutex logMutex;
std::deque<std::string> lastEvents;
uint64_t runSeed = 0;
// How to run this run again: its seed, or the trace it replays.
std::string runAgain;
// Written once per event: the crash handler prints it without taking the mutex.
std::array<char, 64 * 1024> crashText{};
std::atomic<size_t> crashTextLength{0};

void rememberEvent(std::string event) {
  std::lock_guard lock(logMutex);
  lastEvents.push_back(std::move(event));
  while (lastEvents.size() > kEventsKept) lastEvents.pop_front();
  std::string text = "monkey: " + runAgain + ", the last events:\n";
  for (const std::string& each : lastEvents) text += "  " + each + "\n";
  const size_t length = std::min(text.size(), crashText.size());
  std::copy_n(text.data(), length, crashText.data());
  crashTextLength = length;
}

std::string eventsReport() {
  std::lock_guard lock(logMutex);
  std::string text = runAgain + ", the last events:\n";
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

// What a run is given.
struct Settings {
  uint64_t seed = kDefaultSeed;
  int events = kDefaultEvents;
  bool keepGoing = false;
  // Where each event is written as it runs (none: no trace).
  std::string tracePath;
  // A trace to play again instead of drawing events from the seed.
  std::string replayPath;
};

// The events of a trace, one JSON object a line.
std::vector<base::Json> readTrace(const std::string& path) {
  std::vector<base::Json> events;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (auto event = base::parseJson(line, false); event && event->is_object()) events.push_back(*event);
  }
  return events;
}

class Monkey {
 public:
  Monkey(LaunchedApp& app, const Settings& settings)
      : app_(app), random_(settings.seed), events_(settings.events), keepGoing_(settings.keepGoing) {
    runSeed = settings.seed;
    runAgain = settings.replayPath.empty()
                   ? "seed " + std::to_string(runSeed) + " (ZORVI_MONKEY_SEED=" + std::to_string(runSeed) + ")"
                   : "replay of " + settings.replayPath + " (ZORVI_MONKEY_REPLAY=" + settings.replayPath + ")";
    if (!settings.replayPath.empty()) {
      replay_ = readTrace(settings.replayPath);
      replaying_ = true;
      events_ = static_cast<int>(replay_.size());
    }
    if (!settings.tracePath.empty()) trace_.open(settings.tracePath, std::ios::out | std::ios::trunc);
    app_.servers().chat().setRelayedHandler([this](const serving::StandInChatServer::Relayed& relayed) {
      std::lock_guard lock(relayedMutex_);
      relayed_.push_back(relayed);
      relayedIds_.insert(relayed.msgId);
    });
  }
  ~Monkey() { app_.servers().chat().setRelayedHandler(nullptr); }

  // Runs the events; false at the first fault that is not tolerated (unless keepGoing).
  bool run() {
    Watchdog watchdog;
    awaitGreetings();
    for (step_ = 1; step_ <= events_; ++step_) {
      base::Json event = replaying_ ? replay_[static_cast<size_t>(step_ - 1)] : nextEvent();
      watchdog.stepStarted();
      const auto start = std::chrono::steady_clock::now();
      const double startWork = threadSeconds();
      const double waitedBefore = app_.secondsWaitedForAnswers();
      const double queuedBefore = threadQueuedSeconds();
      passingTime_ = 0;
      passingWork_ = 0;
      passingQueued_ = 0;
      const bool timed = perform(event);
      const double worked = threadSeconds() - startWork - passingWork_;
      // The step's time without the waits for the stand-ins' answers, without the time the
      // virtual clock was moved on purpose (every timer of those seconds runs then) and without
      // the time the thread was ready but the machine ran other work.
      const double took =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() -
          (app_.secondsWaitedForAnswers() - waitedBefore) - passingTime_ -
          (threadQueuedSeconds() - queuedBefore - passingQueued_);
      // What the servers handed the program meanwhile is taken in, and a person's pause passes
      // before the next event: the program's timers of that time run.
      takeInDeliveries();
      passTime(event.value("pause", 0.0));
      watchdog.stepEnded();
      noteLongestStep(worked, event);
      if (timed && worked > kAnswerSeconds)
        fault("the main thread was busy for " + std::to_string(worked) + " s");
      else if (timed && took > kBlockedSeconds)
        fault("the main thread answered only after " + std::to_string(took) + " s");
      check();
      const std::string screen = classOf(app_.frontmost());
      reached_.push_back(screen);
      // Where the control he tapped led (a control that opens nothing new leads nowhere).
      if (!tappedControl_.empty()) {
        const std::string from = tappedControl_.substr(0, tappedControl_.find('|'));
        if (screen != from) {
          ledTo_[tappedControl_] = screen;
          waysFrom_[from].insert(screen);
        }
        tappedControl_.clear();
      }
      if (replaying_) {
        const std::string traced = event.value("screen", std::string());
        if (traced != screen) {
          fault("the replay parted from its trace: " + screen + " shows where the run showed " + traced);
          return false;
        }
        // What the screen shows may part before the screens do: the first event where it does
        // is told (a hint where the run and its replay went different ways).
        if (const std::string shows = shownTexts(); !textsParted_ && event.contains("shows") && event["shows"] != shows) {
          textsParted_ = true;
          std::cerr << "monkey: at event " << step_ << " the replay shows\n  " << shows << "\nwhere the run showed\n  "
                    << event["shows"].get<std::string>() << std::endl;
        }
      } else if (trace_.is_open()) {
        event["screen"] = screen;
        event["shows"] = shownTexts();
        trace_ << event.dump(-1, ' ', false, base::Json::error_handler_t::replace) << '\n' << std::flush;
      }
      // What the harness itself reported (a request never answered) gets the events as well.
      if (::testing::Test::HasFailure() && !harnessFailed_) {
        harnessFailed_ = true;
        fault("the launched program's harness reported a failure (above)");
      }
      if (!faults_.empty() && !keepGoing_) return false;
      // A long run says how far it got, so that one stopped from outside still has its figures.
      if (step_ % kProgressEvery == 0 || step_ == 1)
        std::cerr << "monkey: " << step_ << " events, " << screens_.size() << " screens, "
                  << faults_.size() << " faults, " << memoryFigures() << std::endl;
    }
    return faults_.empty();
  }

  // The steps that kept the main thread busiest: its processor time, the event and the screen it
  // left, longest first.
  void noteLongestStep(double worked, const base::Json& event) {
    constexpr size_t kLongestKept = 12;
    if (longest_.size() == kLongestKept && worked <= longest_.back().first) return;
    std::string what = "event " + std::to_string(step_) + " to " + classOf(app_.frontmost()) + ": " +
                       event.dump(-1, ' ', false, base::Json::error_handler_t::replace).substr(0, 160);
    longest_.emplace_back(worked, std::move(what));
    std::sort(longest_.begin(), longest_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    if (longest_.size() > kLongestKept) longest_.pop_back();
  }

  std::string figures() const {
    std::ostringstream out;
    out << "monkey: " << (replaying_ ? "replay of a trace" : "seed " + std::to_string(runSeed)) << ", "
        << (step_ - 1) << " events, " << memoryFigures() << "; " << screens_.size()
        << " screens reached:";
    for (const auto& [name, count] : screens_) out << "\n  " << name << " (" << count << ")";
    out << "\nthe busiest steps (the main thread's processor time):";
    for (const auto& [worked, what] : longest_) out << "\n  " << worked << " s, " << what;
    out << "\nscreens alive at the end:";
    for (const auto& [name, count] : ui::liveViewControllersByKind()) out << "\n  " << name << " (" << count << ")";
    out << "\nof them held off the screen:";
    for (const std::string& name : screensHeldOffTheScreen()) out << " " << name;
    out << "\nfaults: " << faults_.size() << ", tolerated: " << tolerated_.size();
    for (const auto& [what, count] : tolerated_) out << "\n  tolerated: " << what << " (" << count << ")";
    return out.str();
  }
  const std::vector<std::string>& faults() const { return faults_; }
  // The screen shown after each event, in order.
  const std::vector<std::string>& reached() const { return reached_; }

 private:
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

  // ---- Drawing the next event from the seed ----
  //
  // An event is a JSON object: "do" (what), its places and texts, "what" (for the log), "pause"
  // (the seconds a person takes before the next one); the trace adds the screen it left.

  base::Json nextEvent() {
    base::Json event = drawEvent();
    event["pause"] = kShortestPause + static_cast<double>(pick(kPauseSteps + 1)) * kPauseStep;
    return event;
  }

  base::Json drawEvent() {
    // The sign-out question: mostly kept signed in; sometimes yes, and he stays out a while.
    if (ui::AlertView* alert = LaunchedApp::alert(); alert != nullptr && alert->message() == kSignOutQuestion) {
      if (pick(kSignOutsAnsweredYes) == 0) return {{"do", "signOut"}, {"what", "yes to signing out"}};
      return {{"do", "key"}, {"key", "Escape"}, {"what", "Escape to keep signed in"}};
    }
    if (signedOut_ && pick(kSignedOutEvents) == 0) return {{"do", "signIn"}, {"what", "back to the introduction and sign in"}};
    if (!signedOut_ && pick(kSignOutVisits) == 0 && LaunchedApp::isReachable(*app_.tabBar().tab_btn()[4]))
      return {{"do", "toSignOut"}, {"what", "to his settings and 退出登录"}};
    // A screen seen seldom keeps him a while (a second draw instead of leaving it), and he looks
    // at what it offers: a third of the other draws there become a tap on one of its controls.
    int roll = static_cast<int>(pick(100));
    const bool seldom = seldomSeen(app_.frontmost());
    if (roll >= 70 && roll < 86 && seldom && pick(2) == 0) roll = static_cast<int>(pick(70));
    if (roll >= 30 && seldom && pick(3) == 0) roll = static_cast<int>(pick(30));
    if (roll < 30) {
      if (pick(kLinkTaps) == 0)
        if (base::Json link = followLink(); !link.is_null()) return link;
      return tapControl(false);
    }
    if (roll < 36) return tapAnywhere();
    if (roll < 44) return dragOrScroll();
    if (roll < 48) return tapControl(true);
    if (roll < 60) return typeText();
    if (roll < 64) return key("Return");
    if (roll < 66) return key("Backspace");
    if (roll < 70) return key(editingKeys()[pick(editingKeys().size())]);
    if (roll < 76) return key("Escape");
    if (roll < 79) return key("Alt+Left");
    if (roll < 86) {
      // Signed out, the tabs are under the sign-in screens: a back key instead.
      if (signedOut_) return key("Escape");
      return {{"do", "tab"}, {"tab", pick(5)}};
    }
    if (roll < 88) return {{"do", "background"}, {"seconds", pick(2) == 0 ? 1 : 120}};
    if (roll < 96) return otherUserSends();
    return {{"do", "wait"}, {"seconds", 0.5 + static_cast<double>(pick(30)) / 10.0}};
  }

  // The first texts the windows show, back to front, for the trace.
  static std::string shownTexts() {
    std::string shows;
    for (const std::string& text : LaunchedApp::visibleTexts()) {
      if (text.empty()) continue;
      if (shows.size() + text.size() > kTracedTextBytes) break;
      shows += text + "|";
    }
    return shows;
  }

  bool seldomSeen(ui::ViewController* screen) const { return seldomSeen(classOf(screen)); }
  bool seldomSeen(const std::string& screen) const {
    const auto seen = screens_.find(screen);
    return seen == screens_.end() || seen->second < std::max(kSeldomSeen, step_ / kSeldomShare);
  }

  // Whether a screen is seldom seen, or leads by a control to one that is, within `steps` taps.
  bool leadsToSeldom(const std::string& screen, int steps, std::map<std::pair<std::string, int>, bool>& known) const {
    if (seldomSeen(screen)) return true;
    if (steps == 0) return false;
    const auto key = std::make_pair(screen, steps);
    if (const auto found = known.find(key); found != known.end()) return found->second;
    known[key] = false;
    bool leads = false;
    if (const auto ways = waysFrom_.find(screen); ways != waysFrom_.end())
      for (const std::string& next : ways->second)
        if ((leads = leadsToSeldom(next, steps - 1, known))) break;
    known[key] = leads;
    return leads;
  }

  static const std::vector<std::string>& editingKeys() {
    static const std::vector<std::string> keys = {"Left", "Right", "Shift+Left", "Delete", "Ctrl+a", "Ctrl+c", "Ctrl+x", "Ctrl+v"};
    return keys;
  }

  static base::Json key(const std::string& name) { return {{"do", "key"}, {"key", name}}; }

  static base::Json at(const char* what, ui::Point point) {
    return {{"do", what}, {"x", point.x}, {"y", point.y}};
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
      if (touchable && LaunchedApp::isReachable(view)) found.push_back(&view);
    });
    return found;
  }

  // A control of the screen, those tapped less often on it before more likely: what leads to
  // screens seldom reached gets its turns.
  base::Json tapControl(bool longPress) {
    const std::vector<ui::View*> views = touchables();
    if (views.empty()) return tapAnywhere();
    const std::string screen = classOf(app_.frontmost());
    std::vector<double> weights;
    weights.reserve(views.size());
    std::map<std::pair<std::string, int>, bool> known;
    for (ui::View* view : views) {
      const std::string control = screen + "|" + controlName(*view);
      double weight = 1.0 / (1.0 + tapsOf_[control]);
      if (const auto led = ledTo_.find(control); led != ledTo_.end()) {
        if (seldomSeen(led->second)) weight = std::max(weight, 1.0) * kWayToSeldomWeight;
        else if (leadsToSeldom(led->second, 1, known)) weight = std::max(weight, 0.5) * kWayTowardsSeldomWeight;
      }
      weights.push_back(weight);
    }
    std::discrete_distribution<size_t> choose(weights.begin(), weights.end());
    ui::View* view = views[choose(random_)];
    tappedControl_ = screen + "|" + controlName(*view);
    ++tapsOf_[tappedControl_];
    base::Json event = at(longPress ? "longPress" : "tap", middleOf(*view));
    if (longPress) event["seconds"] = 0.6 + static_cast<double>(pick(10)) / 10.0;
    event["what"] = (longPress ? "long press " : "tap ") + controlName(*view);
    return event;
  }

  // A control by its class and text; one without text by where it shows as well (to a grid of
  // kPlaceGrid points), so that the picture buttons of a title bar are told apart.
  static std::string controlName(const ui::View& view) {
    const std::string label = prefixOf(labelOf(view), 40);
    std::string name = classOf(&view) + " \"" + label + "\"";
    if (label.empty()) {
      const ui::Point middle = middleOf(view);
      name += " @" + std::to_string(static_cast<int>(middle.x / kPlaceGrid)) + "," +
              std::to_string(static_cast<int>(middle.y / kPlaceGrid));
    }
    return name;
  }

  ui::Point randomPoint() {
    const ui::Rect screen = ui::Screen::main().bounds();
    return {screen.x() + static_cast<double>(pick(static_cast<uint64_t>(screen.width()))),
            screen.y() + static_cast<double>(pick(static_cast<uint64_t>(screen.height())))};
  }

  base::Json tapAnywhere() { return at("tap", randomPoint()); }

  // A link of the web page on top, as the page's own text offers it (null: no page, no link).
  base::Json followLink() {
    ui::ScriptedWebView* page = shownWebPage();
    if (page == nullptr || page->isLoading()) return nullptr;
    const std::string shown = page->request().url;
    auto found = linksOf_.find(shown);
    if (found == linksOf_.end()) found = linksOf_.emplace(shown, linksOf(shown)).first;
    const std::vector<std::string>& links = found->second;
    if (links.empty()) return nullptr;
    std::vector<double> weights;
    for (const std::string& link : links) weights.push_back(1.0 / (1.0 + followed_[link]));
    std::discrete_distribution<size_t> choose(weights.begin(), weights.end());
    const std::string& link = links[choose(random_)];
    ++followed_[link];
    return {{"do", "link"}, {"url", link}, {"what", "follow the link " + prefixOf(link, 120)}};
  }

  base::Json dragOrScroll() {
    const ui::Rect screen = ui::Screen::main().bounds();
    const ui::Point from = randomPoint();
    switch (pick(4)) {
      case 0: {
        base::Json event = at("wheel", from);
        event["dy"] = (pick(2) == 0 ? -1.0 : 1.0) * static_cast<double>(50 + pick(400));
        return event;
      }
      case 1: {
        // From the left edge to the right: the back swipe.
        base::Json event = at("drag", {screen.x() + 5, from.y});
        event["toX"] = screen.x() + screen.width() * 0.8;
        event["toY"] = from.y;
        event["steps"] = 10;
        event["what"] = "swipe from the left edge";
        return event;
      }
      default: {
        base::Json event = at("drag", from);
        event["toX"] = from.x + static_cast<double>(pick(200)) - 100;
        event["toY"] = std::clamp(from.y + static_cast<double>(pick(600)) - 300, screen.y(),
                                  screen.y() + screen.height() - 1);
        event["steps"] = 2 + pick(10);
        return event;
      }
    }
  }

  // Text; half the time into a field that shows, tapped first as a person does.
  base::Json typeText() {
    const std::vector<std::string>& texts = typedTexts();
    base::Json event = {{"do", "type"}, {"text", texts[pick(texts.size())]}};
    if (pick(2) == 0) {
      std::vector<ui::View*> fields;
      forEachView([&](ui::View& view) {
        if (auto* input = dynamic_cast<ui::TextInput*>(&view);
            input != nullptr && &input->inputOwnerView() == &view && LaunchedApp::isReachable(view))
          fields.push_back(&view);
      });
      if (!fields.empty()) {
        ui::View* field = fields[pick(fields.size())];
        const ui::Point point = middleOf(*field);
        event["tapX"] = point.x;
        event["tapY"] = point.y;
        event["field"] = classOf(field);
      }
    }
    return event;
  }

  base::Json otherUserSends() {
    base::Json event = {{"do", "send"}, {"group", pick(3) == 0}};
    switch (pick(5)) {
      case 0:
        event["kind"] = "picture";
        event["width"] = 50 + pick(1500);
        event["height"] = 50 + pick(1500);
        break;
      case 1:
        event["kind"] = "voice";
        event["seconds"] = 1 + pick(5);
        break;
      case 2: {
        static const std::vector<base::Json> cards = {
            {{"type", "3"}, {"title", "分享的动态"}, {"msg", "123"}, {"thumb", ""}, {"isDyn", "1"}},
            {{"type", "teamInvite"}, {"teamId", "1"}, {"gameid", "1"}, {"msg", "来组队"}},
            {{"type", "passRequest"}, {"msg", "一起玩"}},
            {{"type", "sendGroupNotice"}, {"msg", "群公告"}},
        };
        event["kind"] = "card";
        event["card"] = cards[pick(cards.size())];
        break;
      }
      default: {
        const std::vector<std::string>& texts = typedTexts();
        const std::string& text = texts[pick(texts.size())];
        event["kind"] = "text";
        event["text"] = text.empty() ? "空" : text;
        break;
      }
    }
    return event;
  }

  // ---- Carrying an event out (drawn now or read from a trace) ----

  // Answers whether its time counts as the main thread's answer (the other user's uploads wait
  // on the stand-ins, not on the program).
  bool perform(const base::Json& event) {
    const std::string what = event.value("do", std::string());
    const auto point = [&](const char* x, const char* y) {
      return ui::Point{event.value(x, 0.0), event.value(y, 0.0)};
    };
    std::ostringstream text;
    text << (event.contains("what") ? event["what"].get<std::string>() : what);
    if (event.contains("x")) text << " at (" << event.value("x", 0.0) << ", " << event.value("y", 0.0) << ")";
    if (what == "tap") return log(text.str(), [&] { app_.tap(point("x", "y")); });
    if (what == "longPress")
      return log(text.str(), [&] { app_.longPress(point("x", "y"), event.value("seconds", 1.0)); });
    if (what == "wheel")
      return log(text.str() + " by " + std::to_string(event.value("dy", 0.0)),
                 [&] { app_.wheel(point("x", "y"), 0, event.value("dy", 0.0)); });
    if (what == "drag")
      return log(text.str() + " to (" + std::to_string(event.value("toX", 0.0)) + ", " +
                     std::to_string(event.value("toY", 0.0)) + ")",
                 [&] { app_.drag(point("x", "y"), point("toX", "toY"), event.value("steps", 10)); });
    if (what == "type") return typeText(event);
    if (what == "link")
      return log(text.str(), [&] {
        if (ui::ScriptedWebView* page = shownWebPage()) page->clickLink(event.value("url", std::string()));
        app_.settle();
      });
    if (what == "key")
      return pressKey(event.value("key", std::string()),
                      event.contains("what") ? text.str() : event.value("key", std::string()));
    if (what == "tab") {
      const int tab = event.value("tab", 0);
      return log("tab " + std::to_string(tab), [&] {
        if (LaunchedApp::isReachable(*app_.tabBar().tab_btn()[static_cast<size_t>(tab)])) app_.selectTab(tab);
      });
    }
    if (what == "background") {
      const double seconds = event.value("seconds", 1.0);
      return log("background for " + std::to_string(static_cast<int>(seconds)) + " s and back", [&] {
        app_.enterBackground();
        passTime(seconds);
        app_.enterForeground();
      });
    }
    if (what == "send") return otherUserSends(event);
    if (what == "signOut") return signOut();
    if (what == "signIn") return signIn();
    if (what == "toSignOut") return toSignOut();
    const double seconds = event.value("seconds", 1.0);
    return log("wait " + std::to_string(seconds) + " s", [&] { passTime(seconds); });
  }

  // Lets virtual time pass; the real time that takes is not the main thread's answer.
  void passTime(double seconds) {
    if (seconds <= 0) return;
    const auto start = std::chrono::steady_clock::now();
    const double startWork = threadSeconds();
    const double startQueued = threadQueuedSeconds();
    app_.wait(seconds);
    passingTime_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    passingWork_ += threadSeconds() - startWork;
    passingQueued_ += threadQueuedSeconds() - startQueued;
  }

  bool log(const std::string& what, const std::function<void()>& act) {
    noteScreenBefore();
    rememberEvent("#" + std::to_string(step_) + " " + what + " on " + classOf(app_.frontmost()));
    act();
    return true;
  }

  bool pressKey(const std::string& name, const std::string& what) {
    if (name == "Escape" || name == "Alt+Left") return backKey(name == "Alt+Left", what);
    ui::KeyPress press;
    if (name == "Return") press.code = ui::KeyCode::Return;
    else if (name == "Backspace") press.code = ui::KeyCode::Backspace;
    else if (name == "Delete") press.code = ui::KeyCode::Delete;
    else if (name == "Left") press.code = ui::KeyCode::Left;
    else if (name == "Right") press.code = ui::KeyCode::Right;
    else if (name == "Shift+Left") press = {ui::KeyCode::Left, false, false, true};
    else if (name.rfind("Ctrl+", 0) == 0 && name.size() == 6) press = {ui::KeyCode::Other, false, true, false, name[5]};
    return log(what, [&] { app_.press(press); });
  }

  // Every text input of the windows with its text.
  static std::map<ui::TextInput*, std::string> inputTexts() {
    std::map<ui::TextInput*, std::string> texts;
    forEachView([&](ui::View& view) {
      if (auto* input = dynamic_cast<ui::TextInput*>(&view)) texts[input] = input->text();
    });
    return texts;
  }

  bool typeText(const base::Json& event) {
    const std::string text = event.value("text", std::string());
    if (event.contains("tapX")) {
      log("tap the " + event.value("field", std::string("field")) + " to type",
          [&] { app_.tap({event.value("tapX", 0.0), event.value("tapY", 0.0)}); });
    }
    ui::TextInput* focused = LaunchedApp::firstResponder();
    const auto before = inputTexts();
    ui::ViewController* screen = app_.frontmost();
    const bool overlay = ui::KeyCommand::frontmostOverlay() != nullptr;
    const bool focusedVisible = focused != nullptr && isShown(focused->inputOwnerView());
    const bool focusedOnScreen = focused != nullptr && belongsToScreen(focused->inputOwnerView(), screen);
    log("type \"" + prefixOf(text, 30) + (text.size() > 30 ? "…" : "") + "\" (" +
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

  bool backKey(bool altLeft, const std::string& what) {
    ui::ViewController* before = app_.frontmost();
    // An overlay, or the typing of a focused input, takes the key before the screen does.
    const bool overlay = ui::KeyCommand::frontmostOverlay() != nullptr || LaunchedApp::firstResponder() != nullptr;
    // The introduction is the first screen of the signed-out program: nothing is behind it.
    const bool root = isTabRoot(before) || dynamic_cast<IntroduceViewController*>(before) != nullptr;
    const std::string name = classOf(before);
    log(what, [&] { altLeft ? app_.pressAltLeft() : app_.pressEscape(); });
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
      if (found || dynamic_cast<ui::Button*>(&view) == nullptr || !LaunchedApp::isReachable(view)) return;
      const ui::Point middle = middleOf(view);
      found = middle.x < kBackButtonArea.width && middle.y < kBackButtonArea.height;
    });
    return found;
  }

  // 夜雨 sends; the next event comes once the program has taken the message (the chat server
  // keeps it for 晨风 until his program's receipt), so that a run and its replay see it alike.
  bool otherUserSends(const base::Json& event) {
    OtherUser& other = app_.other();
    // What reached him meanwhile is read (and dropped), so that his connection never backs up.
    other.receive([](const ChatMsg&) { return false; }, std::chrono::milliseconds(2));
    const bool group = event.value("group", false);
    const OtherUser::Peer to = group ? OtherUser::group(kDemoGroup) : OtherUser::user(app_.user().userId);
    const std::string where = group ? "the group" : "晨风";
    const std::string kind = event.value("kind", std::string("text"));
    std::string what = "夜雨 sends a " + kind + " to " + where;
    if (kind == "card") what += ": " + event["card"].dump();
    if (kind == "text") what += ": \"" + prefixOf(event.value("text", std::string()), 30) + "\"";
    log(what, [&] {
      std::string id;
      if (kind == "picture") {
        id = other.sendPicture(to, {event.value("width", 400.0), event.value("height", 300.0)});
      } else if (kind == "voice") {
        id = other.sendVoice(to, event.value("seconds", 2.0));
      } else if (kind == "card") {
        id = other.sendCard(to, "[卡片]", event["card"]);
      } else {
        id = other.sendText(to, event.value("text", std::string("空")));
      }
      // The server has stored it for 晨风 once it tells of it; then his program takes it in. A
      // send the server will not relay is not waited for: 夜雨 is no longer in the group (dropped
      // unanswered), or 晨风 black-listed him (refused with a receipt that says "not received").
      const std::string me = test::demoUserB().userId;
      const bool dropped = group && !app_.servers().groups().isMember(kDemoGroup, me);
      const auto refusal = [&id](const ChatMsg& message) {
        if (message.msgType != "msgStatus") return false;
        const auto body = base::parseJson(message.body, false);
        return body && body->is_object() && GameCommon::fieldText(*body, "src_id") == id &&
               GameCommon::fieldText(*body, "received") == "false";
      };
      const auto deadline = std::chrono::steady_clock::now() + kSendSettles;
      while (!id.empty() && !dropped && std::chrono::steady_clock::now() < deadline) {
        {
          std::lock_guard lock(relayedMutex_);
          if (relayedIds_.count(id) != 0) break;
        }
        if (other.receive(refusal, std::chrono::milliseconds(1))) break;
        base::drainAllLoops();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      takeInDeliveries();
    });
    return false;
  }

  // The stand-ins greet a user after his first sign-in on a thread of theirs (the team
  // assistant's welcome, then the players recommended to him): the run begins once that is done
  // and taken in, so that the greetings come before the first event in a run and its replay alike.
  void awaitGreetings() {
    const std::string mark = kRecommendedMark + app_.user().userId;
    const auto deadline = std::chrono::steady_clock::now() + kSendSettles;
    for (bool done = false; !done && std::chrono::steady_clock::now() < deadline;) {
      app_.servers().store().read([&](serving::ServingStore::Work& work) { done = work.hasMark(mark); });
      base::drainAllLoops();
      if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    takeInDeliveries();
  }

  // Waits until the program's chat connection is not midway (connecting, signing in: after a
  // launch, a sign-in, a return from the background) and the chat server keeps nothing for 晨风
  // while he is online (his program sent the receipt of all it was handed), running the
  // program's loops without moving the clock: what arrives comes at the same virtual time in a
  // run and in its replay, however long the stand-ins' threads take. Then settles.
  void takeInDeliveries() {
    const std::string& userId = app_.user().userId;
    auto& keeper = app_.servers().keeper();
    const auto deadline = std::chrono::steady_clock::now() + kReleaseSettles;
    for (;;) {
      base::drainAllLoops();
      const XMPPHelper* chat = app_.delegate().xmppHelper.get();
      const bool midway = chat != nullptr && !chat->isConnected() && !chat->isDisconnected();
      if (!midway && (!app_.servers().chat().isOnline(userId) || keeper.keptCount(userId) == 0)) break;
      if (std::chrono::steady_clock::now() >= deadline) {
        // Online all that time, his program was handed what is kept for him: a message still kept
        // had no receipt that released it, and it comes again at every sign-in (and every event
        // of the run would wait here for it).
        const XMPPHelper* now = app_.delegate().xmppHelper.get();
        const bool signedIn = now != nullptr && now->isConnected();
        if (signedIn && app_.servers().chat().isOnline(userId) && keeper.keptCount(userId) > 0)
          fault("the chat server still keeps " + std::to_string(keeper.keptCount(userId)) +
                " message(s) for him " + std::to_string(kReleaseSettles.count() / 1000) +
                " s after his program took them in: no receipt of his released them");
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    app_.settle();
  }

  // His own tab, the settings at its top right, down to 退出登录 and a tap on it: the program
  // asks whether he means it (the next event answers).
  bool toSignOut() {
    log("to his settings and 退出登录", [&] {
      const ui::Size screen = ui::Screen::main().bounds().size;
      if (!LaunchedApp::isReachable(*app_.tabBar().tab_btn()[4]) || !app_.selectTab(4)) return;
      app_.tap(ui::Point{screen.width - 30, 42});
      app_.wheel(ui::Point{screen.width / 2, screen.height / 2}, 0, screen.height);
      if (LaunchedApp::showsText("退出登录")) app_.tapText("退出登录");
    });
    return true;
  }

  // Yes to the sign-out question: the program shows the introduction, and the events that
  // follow use the signed-out screens until a sign-in event.
  bool signOut() {
    log("yes to signing out", [&] { app_.tapText("确定"); });
    signedOut_ = true;
    blankScreen_ = nullptr;
    return false;
  }

  // Back to the introduction with the back keys, as a person finds his way, then in with the
  // number and password of his account.
  bool signIn() {
    log("back to the introduction and sign in", [&] {
      for (int press = 0; press < kBackKeysToIntroduction && !onIntroduction(); ++press) app_.pressEscape();
      app_.signInThroughTheScreens();
    });
    signedOut_ = false;
    // What he composed before is his own still; a new session begins for the checks.
    blankScreen_ = nullptr;
    return false;
  }

  // The introduction with nothing over it.
  bool onIntroduction() const {
    return dynamic_cast<IntroduceViewController*>(app_.frontmost()) != nullptr &&
           ui::KeyCommand::frontmostOverlay() == nullptr && LaunchedApp::firstResponder() == nullptr;
  }

  // ---- Checks ----

  // The screen before the event: what a chat screen's field holds is what may be sent from it,
  // whether it was typed there or put there by the emoji keyboard (which takes the focus away).
  void noteScreenBefore() {
    // The create-team page lists the user's groups under "发送到群组"; publishing sends the
    // declaration to each one ticked there.
    const std::string screen = classOf(app_.frontmost());
    if (screen.find("Select") != std::string::npos || screen == "ATeamCreateTeamController") lastPickStep_ = step_;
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
              ", whose chat the monkey never used: \"" + prefixOf(message.body, 60) + "\"");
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
              prefixOf(text, 60) + "\"");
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
  bool replaying_ = false;
  // He answered yes to signing out and has not signed in again.
  bool signedOut_ = false;
  bool textsParted_ = false;
  std::vector<base::Json> replay_;
  std::ofstream trace_;
  std::vector<std::string> reached_;
  int step_ = 0;
  int lastPickStep_ = -1000000;
  double passingTime_ = 0;
  double passingWork_ = 0;
  double passingQueued_ = 0;
  bool harnessFailed_ = false;
  std::map<std::string, int> screens_;
  // How often each control of each screen was tapped ("screen|control").
  std::map<std::string, int> tapsOf_;
  // The control of the event under way, and the screen each control led to last.
  std::string tappedControl_;
  std::map<std::string, std::string> ledTo_;
  // The links of each page address, and how often each was followed.
  std::map<std::string, std::vector<std::string>> linksOf_;
  std::map<std::string, int> followed_;
  // The screens each screen led to.
  std::map<std::string, std::set<std::string>> waysFrom_;
  std::vector<std::string> faults_;
  std::vector<std::pair<double, std::string>> longest_;
  std::map<std::string, int> tolerated_;
  ui::ViewController* blankScreen_ = nullptr;
  double blankSince_ = 0;
  std::set<std::string> composedIn_;
  std::map<std::string, std::set<std::string>> composedTexts_;
  std::mutex relayedMutex_;
  std::vector<serving::StandInChatServer::Relayed> relayed_;
  // The ids of the messages the server stored so far.
  std::set<std::string> relayedIds_;
};

// The photo library and the pickers of a run: a few pictures of its own in a folder it removes,
// handed over in turn, so that the screens that pick a picture go on past the picker.
class PictureSource {
 public:
  // The album's name shows on the picker's screens: one name in every run and its replay, in a
  // folder of the run's own.
  PictureSource() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zorvi-monkey-XXXXXX").string();
    root_ = mkdtemp(pattern.data()) != nullptr
                ? std::filesystem::path(pattern)
                : std::filesystem::temp_directory_path() / ("zorvi-monkey-" + std::to_string(::getpid()));
    folder_ = root_ / "monkey-pictures";
    std::filesystem::create_directories(folder_);
    for (int index = 0; index < kLibraryPictures; ++index) {
      const ui::Size size{320.0 + 160 * index, 240.0 + 200 * (index % 2)};
      auto context = ui::GraphicsContext::makeImageContext(size, 1);
      context->setFillColor(ui::Color::rgb(0.2 * index, 0.5, 0.9 - 0.2 * index));
      context->fillRect(ui::Rect::make(0, 0, size.width, size.height));
      const std::filesystem::path file = folder_ / ("picture-" + std::to_string(index) + ".jpg");
      std::ofstream(file, std::ios::binary) << context->makeImage()->jpegData(0.9);
      files_.push_back(file);
    }
    device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(folder_));
    for (const auto type : {device::ImagePickerSourceType::PhotoLibrary, device::ImagePickerSourceType::Camera}) {
      device::ImagePicker::setSource(type, [this](device::ImagePicker::Answer answer) {
        answer(files_[handedOver_++ % files_.size()]);
      });
    }
    device::ImagePicker::setSeveralSource(
        device::ImagePickerSourceType::PhotoLibrary,
        [this](size_t maximum, device::ImagePicker::SeveralAnswer answer) {
          std::vector<std::filesystem::path> chosen;
          for (size_t index = 0; index < std::min(maximum, files_.size()); ++index) chosen.push_back(files_[index]);
          answer(chosen);
        });
  }
  ~PictureSource() {
    device::ImagePicker::resetForTesting();
    device::PhotoLibrary::setShared(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  PictureSource(const PictureSource&) = delete;
  PictureSource& operator=(const PictureSource&) = delete;

 private:
  std::filesystem::path root_;
  std::filesystem::path folder_;
  std::vector<std::filesystem::path> files_;
  size_t handedOver_ = 0;
};

struct RunResult {
  bool passed = false;
  std::vector<std::string> reached;
};

// One run on a program launched for it, its figures printed.
RunResult runMonkey(const Settings& settings) {
  RunResult result;
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, onFatalSignal);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(writeCrashText);
#endif
  {
    PictureSource pictures;
    LaunchedApp app;
    // 夜雨 is online from the start, so that what is sent to him is read.
    if (app.launched() && app.other().signedIn()) {
      Monkey monkey(app, settings);
      result.passed = monkey.run();
      result.reached = monkey.reached();
      std::cout << monkey.figures() << std::endl;
      EXPECT_TRUE(result.passed) << monkey.faults().size() << " faults";
    } else {
      ADD_FAILURE() << "the program did not come up with 夜雨 signed in";
    }
  }
  for (const int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(signal, SIG_DFL);
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(nullptr);
#endif
  std::lock_guard lock(logMutex);
  lastEvents.clear();
  crashTextLength = 0;
  return result;
}

TEST(MonkeyTest, UsesTheWholeProgramWithoutAFault) {
  Settings settings;
  settings.seed = settingFromEnvironment("ZORVI_MONKEY_SEED", kDefaultSeed);
  settings.events = static_cast<int>(settingFromEnvironment("ZORVI_MONKEY_EVENTS", kDefaultEvents));
  settings.keepGoing = settingFromEnvironment("ZORVI_MONKEY_ALL", 0) != 0;
  if (const char* trace = std::getenv("ZORVI_MONKEY_TRACE")) settings.tracePath = trace;
  if (const char* replay = std::getenv("ZORVI_MONKEY_REPLAY")) settings.replayPath = replay;
  runMonkey(settings);
}

TEST(MonkeyTest, AReplayedTraceReachesTheSameScreensInTheSameOrder) {
  const std::filesystem::path trace = std::filesystem::temp_directory_path() /
                                      ("zorvi-monkey-trace-" + std::to_string(::getpid()) + ".jsonl");
  Settings run;
  run.seed = kReplaySeed;
  run.events = kReplayEvents;
  run.tracePath = trace.string();
  const RunResult first = runMonkey(run);
  ASSERT_TRUE(first.passed);
  ASSERT_EQ(readTrace(trace.string()).size(), static_cast<size_t>(kReplayEvents)) << "the trace misses events";
  // The replay starts from a process as fresh as the run's.
  test::resetProcessState();

  Settings replay;
  replay.replayPath = trace.string();
  const RunResult second = runMonkey(replay);
  std::filesystem::remove(trace);
  EXPECT_TRUE(second.passed);
  EXPECT_EQ(second.reached, first.reached);
  EXPECT_GT(std::set<std::string>(first.reached.begin(), first.reached.end()).size(), 5u)
      << "the run saw too few screens to tell";
}

}  // namespace

}  // namespace monkey_test
