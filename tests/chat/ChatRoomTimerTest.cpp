// The chat-room countdown on the virtual clock: start, restart from the stored start time, the
// end of the count, stops from another thread, its own thread per countdown and its background
// task; and the cached room of the signed-in user.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/Clock.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "chat/dispatch/ChatRoomCacheInfoManager.h"
#include "app/ChatRoomTimer.h"
#include "app/TimeDelegate.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"
#include "ui/BackgroundTasks.h"

namespace chat_room_timer_test {

namespace {

constexpr const char* kUser = "10001";
constexpr const char* kStartKey = "chatRoom_time_10001";

// Records what a countdown reports, with the thread of each tick.
class RecordingDelegate : public TimeDelegate {
 public:
  void timingTime(int64_t time) override {
    std::lock_guard lock(mutex_);
    events_.push_back("tick " + std::to_string(time));
    tickThreads_.insert(std::this_thread::get_id());
    if (base::Queue::current() != nullptr) tickedOnAQueue_ = true;
  }
  void startTimer(int64_t time) override { add("start " + std::to_string(time)); }
  void restartTimer(int64_t time) override { add("restart " + std::to_string(time)); }
  void resetTimer() override { add("reset"); }
  void stopTimer() override { add("stop"); }

  // The reports since the last take.
  std::vector<std::string> take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }
  std::set<std::thread::id> tickThreads() const {
    std::lock_guard lock(mutex_);
    return tickThreads_;
  }
  bool tickedOnAQueue() const {
    std::lock_guard lock(mutex_);
    return tickedOnAQueue_;
  }

 private:
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
  }
  mutable std::mutex mutex_;
  std::vector<std::string> events_;
  std::set<std::thread::id> tickThreads_;
  bool tickedOnAQueue_ = false;
};

class ChatRoomTimerTest : public ::testing::Test {
 protected:
  void SetUp() override { defaults().setString("MyUserId", kUser); }
  void TearDown() override {
    ChatRoomTimer::singleton().setDelegate(nullptr);
    ChatRoomTimer::singleton().stopTimer();
    base::drainAllLoops();
  }

  static base::UserDefaults& defaults() { return base::UserDefaults::standard(); }
  static std::optional<std::string> storedStart() { return defaults().stringForKey(kStartKey); }
  static std::vector<std::string> ticks(int64_t from, int64_t to) {
    std::vector<std::string> all;
    for (int64_t t = from; t >= to; --t) all.push_back("tick " + std::to_string(t));
    return all;
  }
  // A countdown's thread ends its background task on the main queue once its loop has returned,
  // on the thread's own time: waits for the number of running tasks to become `count`.
  static bool runningTasksBecome(size_t count) {
    return test::pumpMainUntil(
        [count] { return ui::BackgroundTasks::shared().runningCount() == count; });
  }

  // A start stored `secondsAgo` by a team bar that has gone away since.
  static void startedAgo(int64_t secondsAgo) {
    {
      ChatRoomTimer bar;
      bar.startTimer(nullptr);
    }
    test::clock().advance(static_cast<double>(secondsAgo));
  }
};

TEST_F(ChatRoomTimerTest, AFullCountdownReports179To0ThenStopsAndForgetsTheStart) {
  RecordingDelegate bar;
  ChatRoomTimer timer;
  const int64_t start = ChatRoomTimer::getCurrentTime();
  timer.startTimer(&bar);
  EXPECT_EQ(storedStart(), std::to_string(start));
  EXPECT_TRUE(timer.isStart());
  base::drainAllLoops();
  EXPECT_EQ(bar.take(), (std::vector<std::string>{"start 180", "tick 179"}));  // at once

  test::clock().advance(178);
  EXPECT_EQ(bar.take(), ticks(178, 1));
  EXPECT_TRUE(timer.isStart());
  test::clock().advance(1);  // 179 s after the start: the last report
  auto expected = ticks(0, 0);
  expected.push_back("stop");
  EXPECT_EQ(bar.take(), expected);
  EXPECT_FALSE(timer.isStart());
  EXPECT_EQ(timer.timerCount(), 180);
  EXPECT_FALSE(storedStart().has_value());
  EXPECT_TRUE(runningTasksBecome(0));

  test::clock().advance(5);
  EXPECT_TRUE(bar.take().empty());
}

TEST_F(ChatRoomTimerTest, ARestartTakesUpTheStoredStart) {
  struct Case {
    int64_t secondsAgo;
    std::vector<std::string> reports;  // after the restart, once queued work ran
    bool running;
  };
  const Case cases[] = {
      {100, {"restart 80", "tick 79"}, true},
      {180, {"restart 0", "tick -1", "stop"}, false},
      {181, {"stop"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.secondsAgo);
    startedAgo(c.secondsAgo);
    RecordingDelegate bar;
    ChatRoomTimer timer;
    timer.setTimeDelegate(&bar);  // the bar's own instance reports to it from the start
    timer.reStartTimer(&bar);
    base::drainAllLoops();
    EXPECT_EQ(bar.take(), c.reports);
    EXPECT_EQ(timer.isStart(), c.running);
    EXPECT_EQ(storedStart().has_value(), c.running);
    test::clock().advance(1);
    if (c.running) {
      EXPECT_EQ(bar.take(), ticks(78, 78));
      timer.stopTimer();
    } else {
      EXPECT_TRUE(bar.take().empty());  // stopped for good: no tick follows
    }
  }
}

TEST_F(ChatRoomTimerTest, ARestartWithoutAStartStopsAndStoresNothing) {
  RecordingDelegate bar;
  ChatRoomTimer timer;
  timer.reStartTimer(&bar);  // the stop comes before the delegate is taken over
  EXPECT_EQ(timer.delegate(), nullptr);
  timer.setTimeDelegate(&bar);
  timer.reStartTimer(&bar);
  base::drainAllLoops();
  EXPECT_EQ(bar.take(), std::vector<std::string>{"stop"});
  EXPECT_FALSE(timer.isStart());
  EXPECT_FALSE(storedStart().has_value());
  EXPECT_EQ(ui::BackgroundTasks::shared().runningCount(), 0u);
}

TEST_F(ChatRoomTimerTest, AStartOnARunningInstanceChangesNothing) {
  RecordingDelegate first;
  RecordingDelegate second;
  ChatRoomTimer timer;
  timer.startTimer(&first);
  const auto stored = storedStart();
  test::clock().advance(3);
  timer.startTimer(&second);
  timer.reStartTimer(&second);
  EXPECT_EQ(timer.delegate(), &first);
  EXPECT_EQ(timer.timerCount(), 176);
  EXPECT_EQ(storedStart(), stored);
  EXPECT_TRUE(second.take().empty());
  EXPECT_EQ(ui::BackgroundTasks::shared().runningCount(), 1u);
  timer.stopTimer();
}

TEST_F(ChatRoomTimerTest, StoppingTheSharedInstanceLeavesABarTickingWithoutItsStart) {
  RecordingDelegate bar;
  RecordingDelegate handlers;
  ChatRoomTimer timer;
  timer.startTimer(&bar);
  test::clock().advance(10);
  bar.take();

  ChatRoomTimer::singleton().setDelegate(&handlers);
  ChatRoomTimer::singleton().resetTimer();  // never started: it resets and forgets the start
  EXPECT_EQ(handlers.take(), std::vector<std::string>{"reset"});
  EXPECT_FALSE(storedStart().has_value());
  EXPECT_EQ(ChatRoomTimer::singleton().timerCount(), 180);

  test::clock().advance(1);
  EXPECT_EQ(bar.take(), ticks(168, 168));  // the bar's own countdown goes on
  timer.stopTimer();
  // A later restart finds no start and stops.
  ChatRoomTimer again;
  again.setTimeDelegate(&bar);
  again.reStartTimer(&bar);
  EXPECT_EQ(bar.take(), (std::vector<std::string>{"stop", "stop"}));
}

TEST_F(ChatRoomTimerTest, EachCountdownTicksOnAThreadOfItsOwnUntilStoppedFromAnother) {
  RecordingDelegate first;
  RecordingDelegate second;
  ChatRoomTimer a;
  ChatRoomTimer b;
  a.startTimer(&first);
  b.startTimer(&second);
  test::clock().advance(3);
  auto expected = ticks(179, 176);
  expected.insert(expected.begin(), "start 180");
  EXPECT_EQ(first.take(), expected);
  EXPECT_EQ(second.take(), expected);

  // Neither holds a worker of the global queue: the ticks run on threads of no queue, one per
  // countdown, and the global queue's workers are all free.
  ASSERT_EQ(first.tickThreads().size(), 1u);
  ASSERT_EQ(second.tickThreads().size(), 1u);
  EXPECT_NE(*first.tickThreads().begin(), *second.tickThreads().begin());
  EXPECT_NE(*first.tickThreads().begin(), std::this_thread::get_id());
  EXPECT_FALSE(first.tickedOnAQueue());
  EXPECT_FALSE(second.tickedOnAQueue());
  int ran = 0;
  for (int i = 0; i < 8; ++i) base::Queue::global().sync([&] { ++ran; });
  EXPECT_EQ(ran, 8);

  // A stop from another thread ends the ticking and the countdown's background task.
  std::thread([&] { a.stopTimer(); }).join();
  test::clock().advance(2);
  EXPECT_EQ(first.take(), std::vector<std::string>{"stop"});
  EXPECT_EQ(second.take(), ticks(175, 174));
  EXPECT_TRUE(runningTasksBecome(1));
  b.stopTimer();
  base::drainAllLoops();
  EXPECT_TRUE(runningTasksBecome(0));
}

TEST_F(ChatRoomTimerTest, WhenTheBackgroundTimeRunsOutTheTaskEndsAndTheCountGoesOn) {
  RecordingDelegate bar;
  ChatRoomTimer timer;
  timer.startTimer(&bar);
  base::drainAllLoops();
  ASSERT_EQ(ui::BackgroundTasks::shared().runningCount(), 1u);
  ui::BackgroundTasks::shared().expireAll();
  base::drainAllLoops();
  EXPECT_EQ(ui::BackgroundTasks::shared().runningCount(), 0u);
  bar.take();
  test::clock().advance(1);
  EXPECT_EQ(bar.take(), ticks(178, 178));
  timer.stopTimer();
}

TEST_F(ChatRoomTimerTest, TheCachedRoomIsKeptPerSignedInUser) {
  auto& cache = ChatRoomCacheInfoManager::singleton();
  const base::Json room = {{"chatRoomId", "r1"}, {"chatRoomUsershipId", "u7"}};
  EXPECT_FALSE(cache.getChatRoomInfoCache().has_value());
  cache.addChatRoomInfoCache(room);
  EXPECT_EQ(cache.getChatRoomInfoCache(), room);
  EXPECT_EQ(defaults().dictionaryForKey("chatRoomItem_10001"), room);
  cache.addChatRoomInfoCache(base::Json::array({room}));  // no room: nothing changes
  EXPECT_EQ(cache.getChatRoomInfoCache(), room);

  defaults().setString("MyUserId", "20002");  // another user has none
  EXPECT_FALSE(cache.getChatRoomInfoCache().has_value());
  defaults().setString("MyUserId", kUser);
  cache.removeChatRoomInfoCache();
  EXPECT_FALSE(cache.getChatRoomInfoCache().has_value());
}

}  // namespace

}  // namespace chat_room_timer_test
