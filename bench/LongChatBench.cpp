// A long one-to-one chat in the running app (320 x 568 points at scale 2, the signed-in user
// 10001 launched through the application delegate, the messages tab shown), its peer's 10,000
// stored messages of every kind (texts, pictures, voice, team cards):
//   - BM_LongChatOpenAndScroll: a tap on the conversation's row to the first painted frame of
//     the chat screen with its rows; then 320 frames of scrolling back through the history at
//     40 points a frame, the older pages brought in by the pull-down header whenever the top is
//     reached (read off the main thread: the header spins until a page is there). Each frame is
//     the main thread's work: the turn of its run loop, layout, cell filling and painting; it
//     waits for no other thread, as the desktop program's frames do not. The time shown is the first frame; "frame_max_ms",
//     "frame_median_ms" and "frame_p99_ms" are the scrolling frames (wall time), "frame_cpu_max_ms"
//     the same in this thread's CPU time (what another process holding the core does not add),
//     "pages" the older pages shown.
//   - BM_TabTourMemory: the private resident memory over half an hour of touring every tab.
//   - BM_ChatScreensMemory: the private resident memory of the program with the messages tab
//     shown, after opening and closing 50 chat screens (the caches filled), and after 50 more;
//     the growth over the second 50 is what must stay flat ("live_heap_growth_next_50_mb" is the
//     same in the allocator's live blocks). Freed memory is handed back to the system before each
//     reading.
// Every repetition launches the app anew from the same stored state, on a virtual clock that
// moves a 60th of a second a frame, and is torn down after, once the work it left on other
// queues is done.

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <benchmark/benchmark.h>

#include "LaunchReset.h"
#include "MainLoopWait.h"

#include "app/AppDelegate.h"
#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/FrameClock.h"
#include "base/Json.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "io/HttpClient.h"
#include "chat/screen/KKChatController.h"
#include "db/Context.h"
#include "desktop/Compositor.h"
#include "messages/MessageView.h"
#include "store/DataStoreManager.h"
#include "store/StoreSupport.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/PullToRefreshHeader.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/UiTestDriver.h"
#include "ui/View.h"
#include "ui/Window.h"
#include "store/ConversationRow.h"

namespace long_chat_bench {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr const char* kUser = "10001";
constexpr const char* kPeer = "20002";
constexpr int kLongChat = 10000;
constexpr int kOtherChats = 9;
constexpr int kOtherChatMessages = 200;
constexpr int kScrollFrames = 320;
constexpr double kScrollStep = 40;
constexpr int kOpenings = 50;
constexpr double kBaseMs = 1781402400000.0;
constexpr size_t kMessagesTab = 3;

double threadMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) * 1e-6;
}

double msSince(SteadyClock::time_point start) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double percentile(std::vector<double> samples, double share) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  return samples[std::min(samples.size() - 1, size_t(share * double(samples.size())))];
}

// The payload of the i-th message: mostly texts, then pictures, voice and team cards.
std::string longChatPayload(int i) {
  switch (i % 10) {
    case 3: return R"({"type":"img","thumb":"chat/t.jpg","url":"chat/p.jpg","w":640,"h":480})";
    case 6: return R"({"type":"audio","timeSize":"7","url":"chat/v.amr"})";
    case 8:
      return R"({"type":"teamInvite","teamId":"501","teamName":"夜猫子车队","gameid":"1",)"
             R"("realm":"艾欧尼亚","characterName":"风行者"})";
    default: return "";
  }
}

void putChat(db::Context& context, const std::string& peer, int count, int newestSecond) {
  for (int i = 0; i < count; ++i) {
    const bool own = i % 3 == 1;
    const double sent = kBaseMs + double(newestSecond - count + i) * 1000;
    auto message = context.create("DSCommonMsgs");
    message->set("messageuuid", peer + "-" + std::to_string(i));
    message->set("sender", own ? "you" : peer);
    message->set("receiver", own ? peer : kUser);
    message->set("msgContent", i % 4 == 0 ? "晚上一起打副本吧，老地方集合，记得带上药水和卷轴 " +
                                                std::to_string(i)
                                          : "好的 " + std::to_string(i));
    message->set("msgType", "normalchat");
    message->set("payload", longChatPayload(i));
    message->set("status", own ? "3" : "1");
    message->set("senTime", sent);
    message->set("receiveTime", std::to_string(int64_t(sent)));
  }
  auto user = context.create("DSuser");
  user->set("userId", peer);
  user->set("nickName", "玩家" + peer);
  auto row = context.create("DSThumbMsgs");
  row->set("sender", peer);
  row->set("senderType", "commonUser");
  row->set("msgType", "normalchat");
  row->set("msgContent", "好的");
  row->set("sayHiType", "1");
  row->set("unRead", "0");
  row->set("sendTime", (kBaseMs + double(newestSecond) * 1000) / 1000);
  row->set("receiveTime", std::to_string(int64_t(kBaseMs) + int64_t(newestSecond) * 1000));
}

// The benchmarks' own home folder, made at first use; removed at exit.
class LongChatHome {
 public:
  static const std::filesystem::path& path() {
    static LongChatHome home;
    return home.path_;
  }

 private:
  LongChatHome() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "zorvi-long-chat-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~LongChatHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  std::filesystem::path path_;
};

// Every benchmark of this file starts from the same state, whatever the benchmarks before it
// left: the home folder of its own, the signed-in user's database with the long chat and nine
// shorter ones (stored once, again when missing), and user defaults holding the signed-in user
// and nothing else.
void prepareLongChat() {
  DataStoreManager::tearDownDataBase();
  setenv("ZORVI_HOME", LongChatHome::path().c_str(), 1);
  setenv("ZORVI_APP_SERVER", "http://127.0.0.1:9", 1);
  // Pictures too are asked of a closed local port (refused at once), not of the outside. Set
  // before the session state is made again below, which takes its download address from it.
  setenv("ZORVI_CLOUD_DOWNLOAD_URL", "http://127.0.0.1:9/", 1);
  // What a signed-in start before left: its windows over the program's, its session, its games
  // and their launch pictures, its server's address, its users and its unread counts.
  std::shared_ptr<AppDelegate> none;
  bench_support::resetAfterLaunch(none);
  auto& defaults = base::UserDefaults::standard();
  const base::Json stored = defaults.dictionaryRepresentation();
  for (const auto& [key, value] : stored.items()) defaults.removeObjectForKey(key);
  defaults.setString("MyUserId", kUser);
  defaults.setString("MyToken", "bench-token");
  const auto path = store::databasePath(kUser);
  if (!path) return;
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path kept = LongChatHome::path() / "kept-database";
  const char* const suffixes[] = {"", "-wal", "-shm"};
  for (const char* suffix : suffixes) fs::remove(path->string() + suffix, error);
  if (fs::exists(kept, error)) {
    // The database as it was stored, whatever the benchmark before did to it.
    for (const char* suffix : suffixes) {
      if (fs::exists(kept.string() + suffix, error))
        fs::copy_file(kept.string() + suffix, path->string() + suffix, error);
    }
    return;
  }
  DataStoreManager::setDefaultDataBase(kUser, "LocalStore");
  store::saveNow([](db::Context& context) {
    putChat(context, kPeer, kLongChat, 100000);
    for (int c = 0; c < kOtherChats; ++c)
      putChat(context, std::to_string(20100 + c), kOtherChatMessages, 90000 - c * 1000);
  });
  DataStoreManager::tearDownDataBase();
  for (const char* suffix : suffixes) {
    if (fs::exists(path->string() + suffix, error))
      fs::copy_file(path->string() + suffix, kept.string() + suffix, error);
  }
}

template <class T>
std::shared_ptr<T> findView(const std::shared_ptr<ui::View>& root) {
  if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
  for (const auto& child : root->subviews()) {
    if (auto found = findView<T>(child)) return found;
  }
  return nullptr;
}

// The app launched on the messages tab, with its frames painted as the desktop program paints
// them; torn down when it goes.
class LaunchedApp {
 public:
  LaunchedApp()
      : clock_(base::VirtualClock::installNew(base::now())),
        delegate_(std::make_shared<AppDelegate>()),
        compositor_(ui::Screen::main().size(), ui::Screen::main().scale()) {
    ui::Application::shared().setDelegate(delegate_);
    ui::Application::shared().launch();
    driver_.wait(AppDelegate::kLaunchImageDuration + 0.1);
    frame();
    // The messages tab, as a finger picks it.
    const auto& buttons = Custom_tabbar::showTabBar().tab_btn();
    if (buttons.size() > kMessagesTab && buttons[kMessagesTab]) {
      driver_.tap(*buttons[kMessagesTab]);
      frame();
    }
    list_ = delegate_->window ? findView<MessageView>(delegate_->window) : nullptr;
    if (!list_ && buttons.size() > kMessagesTab) {
      // A tap the bar did not take (a window over the program's, such as an alert another
      // benchmark's start left open, took it): counted, and the tab is chosen as the bar chooses
      // it on a tap.
      ++missedTaps_;
      Custom_tabbar::showTabBar().when_tabbar_is_selected(int64_t(kMessagesTab));
      frame();
      list_ = delegate_->window ? findView<MessageView>(delegate_->window) : nullptr;
    }
  }
  ~LaunchedApp() {
    base::drainAllLoops();
    list_.reset();
    bench_support::resetAfterLaunch(delegate_);
    base::Clock::install(std::make_shared<base::RealClock>());
  }
  LaunchedApp(const LaunchedApp&) = delete;
  LaunchedApp& operator=(const LaunchedApp&) = delete;

  MessageView* list() const { return list_.get(); }

  // One frame: a 60th of a second passes on the main loop (its due timers fire, its ready work
  // runs; other threads go on with theirs), the window is laid out and painted.
  void frame() {
    base::tickFrame(clock_, 1.0 / 60);
    delegate_->window->layoutIfNeeded();
    benchmark::DoNotOptimize(compositor_.renderFrame());
  }

  // The conversation list's row of that user.
  int64_t rowOf(const std::string& peer) const {
    const auto& rows = list_->allMsgArray();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (rows[i]->senderId == peer) return int64_t(i);
    }
    return -1;
  }

  // Taps the conversation's row as a finger does (scrolled into view first); the chat screen
  // pushed for it, once its push is over and its first page shown; null when none came.
  KKChatController* open(int64_t row) {
    ui::TableView& table = *list_->m_messageTable();
    const auto path = ui::IndexPath::forRow(row, 0);
    table.scrollToRow(path, ui::TableViewScrollPosition::Middle, false);
    delegate_->window->layoutIfNeeded();
    auto cell = table.cellForRow(path);
    if (!cell) return nullptr;
    driver_.tap(*cell);
    if (!topChat()) {
      // A tap the table did not take (as for the tab above): counted, and the row is chosen as
      // the table chooses it on a tap.
      ++missedTaps_;
      list_->didSelectRow(table, path);
    }
    driver_.finishTransitions();
    KKChatController* chat = topChat();
    for (int turn = 0; chat && chat->messages.empty() && turn < 10000; ++turn) {
      base::drainAllLoops();
      chat = topChat();
    }
    frame();
    return chat;
  }

  // Back to the list with the chat screen's back button's action.
  void close(KKChatController& chat) {
    chat.backButtonClick(nullptr);
    driver_.finishTransitions();
    frame();
  }

  // Taps that opened nothing.
  int missedTaps() const { return missedTaps_; }

  // Picks the tab as a finger does and shows it for `frames` frames; false when there is no
  // such tab.
  bool showTab(size_t tab, int frames) {
    const auto& buttons = Custom_tabbar::showTabBar().tab_btn();
    if (tab >= buttons.size() || !buttons[tab]) return false;
    driver_.tap(*buttons[tab]);
    for (int f = 0; f < frames; ++f) frame();
    return true;
  }
  size_t tabCount() const { return Custom_tabbar::showTabBar().tab_btn().size(); }
  // Time passes with nothing touched (timers fire, nothing is painted).
  void idle(double seconds) { driver_.wait(seconds); }

  // The class of the page on top of the selected tab, for what a failed step left there.
  std::string topName() const {
    auto* tabs = dynamic_cast<ui::TabBarController*>(delegate_->window->rootViewController().get());
    auto* selected = tabs ? tabs->selectedViewController() : nullptr;
    auto* navigation = dynamic_cast<ui::NavigationController*>(selected);
    auto* top = navigation ? navigation->topViewController() : nullptr;
    return top ? typeid(*top).name() : "none";
  }

 private:
  KKChatController* topChat() const {
    auto* tabs = dynamic_cast<ui::TabBarController*>(delegate_->window->rootViewController().get());
    auto* selected = tabs ? tabs->selectedViewController() : nullptr;
    auto* navigation = dynamic_cast<ui::NavigationController*>(selected);
    return navigation ? dynamic_cast<KKChatController*>(navigation->topViewController()) : nullptr;
  }

  base::VirtualClock& clock_;
  std::shared_ptr<AppDelegate> delegate_;
  desktop::Compositor compositor_;
  ui::UiTestDriver driver_;
  std::shared_ptr<MessageView> list_;
  int missedTaps_ = 0;
};

void BM_LongChatOpenAndScroll(benchmark::State& state) {
  prepareLongChat();
  std::vector<double> frames;
  std::vector<double> cpuFrames;
  double pages = 0;
  for (auto _ : state) {
    LaunchedApp app;
    const int64_t row = app.list() ? app.rowOf(kPeer) : -1;
    if (row < 0) {
      state.SkipWithError("the messages tab does not list the long chat");
      return;
    }
    const auto start = SteadyClock::now();
    KKChatController* chat = app.open(row);
    const double firstFrame = msSince(start);
    if (!chat || !chat->tView) {
      state.SkipWithError("no chat screen came");
      return;
    }
    auto header = findView<ui::PullToRefreshHeader>(chat->tView);
    const size_t firstRows = chat->messages.size();
    size_t rowsBefore = firstRows;
    for (int f = 0; f < kScrollFrames; ++f) {
      const auto frameStart = SteadyClock::now();
      const double cpuStart = threadMs();
      // At the top the user pulls the older page in; elsewhere the content moves down.
      if (!chat->tView->scrollByWheel(0, -kScrollStep) && header && !header->isRefreshing())
        header->beginRefreshing();
      app.frame();
      frames.push_back(msSince(frameStart));
      cpuFrames.push_back(threadMs() - cpuStart);
      if (chat->messages.size() > rowsBefore) {
        pages += 1;
        rowsBefore = chat->messages.size();
      }
    }
    state.SetIterationTime(firstFrame * 1e-3);
    state.counters["rows_first"] = double(firstRows);
    state.counters["rows_last"] = double(chat->messages.size());
    state.counters["missed_taps"] = app.missedTaps();
  }
  state.counters["frame_max_ms"] = percentile(frames, 1);
  state.counters["frame_p99_ms"] = percentile(frames, 0.99);
  state.counters["frame_median_ms"] = percentile(frames, 0.5);
  state.counters["frame_cpu_max_ms"] = percentile(cpuFrames, 1);
  state.counters["frame_cpu_median_ms"] = percentile(cpuFrames, 0.5);
  state.counters["pages"] = pages / double(state.iterations());
}
BENCHMARK(BM_LongChatOpenAndScroll)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Private resident memory of this process, in MB.
double privateResidentMb() {
  malloc_trim(0);
  std::ifstream rollup("/proc/self/smaps_rollup");
  double kb = 0;
  for (std::string line; std::getline(rollup, line);) {
    if (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)
      kb += std::strtod(line.c_str() + line.find(':') + 1, nullptr);
  }
  return kb / 1024;
}

// Bytes the allocator holds for live blocks, in MB: growth here is memory still referenced.
double liveHeapMb() { return double(mallinfo2().uordblks) / (1024 * 1024); }

// Lets the pictures the screens asked for finish (at most 10 s of real time): a chat screen that
// closes leaves its cells' picture loads running until they fail or come, and a reading of the
// memory taken meanwhile counts those loads as what the screens keep.
void letTransfersFinish() {
  const auto start = std::chrono::steady_clock::now();
  bench_support::MainLoopWait wait;
  for (;;) {
    base::drainAllLoops();
    if (io::HttpClient::transfersInFlight() == 0) {
      base::drainAllLoops();  // their deliveries
      return;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(10)) return;
    wait.turn(std::chrono::milliseconds(5));
  }
}

void BM_ChatScreensMemory(benchmark::State& state) {
  prepareLongChat();
  for (auto _ : state) {
    LaunchedApp app;
    if (!app.list() || app.list()->allMsgArray().size() < size_t(1 + kOtherChats)) {
      const std::string error = "the messages tab does not list the chats (" +
                                (app.list() ? std::to_string(app.list()->allMsgArray().size()) + " rows"
                                            : std::string("no list")) +
                                ", " + app.topName() + " on top)";
      state.SkipWithError(error.c_str());
      return;
    }
    letTransfersFinish();
    const double shown = privateResidentMb();
    double full = 0;
    double fullHeap = 0;
    // Five conversations in turn, the long one among them: the rows that show above the tab bar.
    // The first 50 screens fill the caches; the next 50 must leave the memory where it was.
    for (int n = 0; n < 2 * kOpenings; ++n) {
      const int64_t row = n % 5;
      KKChatController* chat = app.open(row);
      if (!chat) {
        const std::string error = "no chat screen came for row " + std::to_string(row) +
                                  " (opening " + std::to_string(n + 1) + ", " + app.topName() +
                                  " on top)";
        state.SkipWithError(error.c_str());
        return;
      }
      app.close(*chat);
      if (app.topName().find("MainMessageListViewController") == std::string::npos) {
        const std::string error = "the chat screen's back button left " + app.topName() +
                                  " on top (opening " + std::to_string(n + 1) + ")";
        state.SkipWithError(error.c_str());
        return;
      }
      if (n + 1 == kOpenings) {
        letTransfersFinish();
        full = privateResidentMb();
        fullHeap = liveHeapMb();
      }
    }
    letTransfersFinish();
    const double after = privateResidentMb();
    state.counters["tab_shown_mb"] = shown;
    state.counters["after_50_mb"] = full;
    state.counters["after_100_mb"] = after;
    state.counters["growth_first_50_mb"] = full - shown;
    state.counters["growth_next_50_mb"] = after - full;
    state.counters["live_heap_growth_next_50_mb"] = liveHeapMb() - fullHeap;
    state.counters["missed_taps"] = app.missedTaps();
  }
}
BENCHMARK(BM_ChatScreensMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// A tour of every tab, again and again, for half an hour of the program's time: each tab shown
// for half a second of painted frames, then left alone for ten seconds. The private resident
// memory at the tenth minute (the caches filled) against the thirtieth: "tour_growth_pct" is how
// far it moved in between ("live_heap_growth_mb" the same in the allocator's live blocks).
void BM_TabTourMemory(benchmark::State& state) {
  prepareLongChat();
  constexpr double kMinutes = 30;
  constexpr double kFilledAt = 10;
  constexpr int kFramesShown = 30;
  constexpr double kIdleSeconds = 10;
  for (auto _ : state) {
    LaunchedApp app;
    const size_t tabs = app.tabCount();
    if (tabs == 0) {
      state.SkipWithError("no tab bar");
      return;
    }
    const double start = base::now();
    double filled = 0;
    double filledHeap = 0;
    int visits = 0;
    for (size_t tab = 0; base::now() - start < kMinutes * 60; tab = (tab + 1) % tabs) {
      app.showTab(tab, kFramesShown);
      app.idle(kIdleSeconds);
      ++visits;
      if (filled == 0 && base::now() - start >= kFilledAt * 60) {
        filled = privateResidentMb();
        filledHeap = liveHeapMb();
      }
    }
    const double last = privateResidentMb();
    state.counters["at_10_min_mb"] = filled;
    state.counters["at_30_min_mb"] = last;
    state.counters["tour_growth_pct"] = filled > 0 ? (last - filled) * 100 / filled : 0;
    state.counters["live_heap_growth_mb"] = liveHeapMb() - filledHeap;
    state.counters["tab_visits"] = visits;
  }
}
BENCHMARK(BM_TabTourMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace long_chat_bench
