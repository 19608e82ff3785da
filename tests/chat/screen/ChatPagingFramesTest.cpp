// An older page of a long one-to-one chat read while the user keeps scrolling: frames go on at
// their pace on the virtual clock while the store is slow, the pull-down header spins
// meanwhile, and the page goes in above the rows once it is read, leaving the rows in view where
// they were.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "ChatScreenFixture.h"
#include "base/FrameClock.h"
#include "base/Queue.h"
#include "chat/screen/ChatHistoryQueue.h"
#include "support/TestEnvironment.h"
#include "ui/ActivityIndicatorView.h"
#include "widgets/MJDIYHeader.h"

namespace chat_paging_frames_test {

namespace {

// Holds the chat screens' page reads behind it until opened: a store read that takes as long as
// the test wants. Opened at the latest when the test ends, so that nothing stays blocked.
class SlowPageReads {
 public:
  SlowPageReads() {
    chatHistoryQueue().async([opened = opened_.get_future().share()] {
      opened.wait();
    });
  }
  ~SlowPageReads() { open(); }
  SlowPageReads(const SlowPageReads&) = delete;
  SlowPageReads& operator=(const SlowPageReads&) = delete;

  void open() {
    if (!isOpen_.exchange(true)) opened_.set_value();
  }

 private:
  std::promise<void> opened_;
  std::atomic<bool> isOpen_ = false;
};

// Opens the reads after a real-time bound, should a frame wait for them: then the test fails
// instead of hanging.
class FrameWatchdog {
 public:
  explicit FrameWatchdog(SlowPageReads& reads)
      : thread_([this, &reads] {
          std::unique_lock lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(20), [this] { return stopped_; })) {
            fired_ = true;
            reads.open();
          }
        }) {}
  ~FrameWatchdog() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    done_.notify_all();
    thread_.join();
  }
  bool fired() const { return fired_; }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool stopped_ = false;
  std::atomic<bool> fired_ = false;
  std::thread thread_;
};

class ChatPagingFramesTest : public ChatScreenTest {
 protected:
  static constexpr double kFrame = 1.0 / 60;

  // One display frame: a 60th of a second passes on the main loop, the window is laid out.
  void frame() {
    base::tickFrame(test::clock(), kFrame);
    window_->layoutIfNeeded();
  }

  template <class T>
  static std::shared_ptr<T> findView(const std::shared_ptr<ui::View>& root) {
    if (auto found = std::dynamic_pointer_cast<T>(root)) return found;
    for (const auto& child : root->subviews()) {
      if (auto found = findView<T>(child)) return found;
    }
    return nullptr;
  }
};

TEST_F(ChatPagingFramesTest, APageReadThatTakes200msLeavesEveryFrameOnTime) {
  for (int i = 0; i < 40; ++i) putNormal("m" + std::to_string(100 + i), i % 3 ? kPeer : "you", i);
  auto screen = makeScreen("normal", kPeer);
  show(screen);
  ASSERT_EQ(screen->messages.size(), 15u);
  ASSERT_TRUE(screen->tView);
  auto header = findView<MJDIYHeader>(screen->tView);
  ASSERT_TRUE(header);
  while (screen->tView->scrollByWheel(0, -40)) frame();
  const std::string firstShown = rowIds(*screen).front();

  {
    SlowPageReads slow;
    FrameWatchdog watchdog(slow);
    header->beginRefreshing();
    frame();
    // 200 ms of frames while the read is held; the user scrolls down and back meanwhile.
    const int frames = static_cast<int>(0.2 / kFrame);
    for (int f = 0; f < frames; ++f) {
      const double before = screen->tView->contentOffset().y;
      const double step = f < frames / 2 ? 8 : -8;
      screen->tView->scrollByWheel(0, step);
      frame();
      ASSERT_FALSE(watchdog.fired()) << "frame " << f << " waited for the page read";
      EXPECT_DOUBLE_EQ(screen->tView->contentOffset().y, before + step) << "frame " << f;
      EXPECT_TRUE(header->isRefreshing()) << "frame " << f;
      ASSERT_TRUE(header->loading());
      EXPECT_TRUE(header->loading()->isAnimating()) << "frame " << f;
      EXPECT_EQ(screen->messages.size(), 15u) << "frame " << f;
    }
    slow.open();
  }

  // Read now: the page shows on a frame after, above the rows, and the header rests.
  const ui::IndexPath watchedPath = ui::IndexPath::forRow(0, 0);
  const double watchedBefore =
      screen->tView->rectForRow(watchedPath).origin.y - screen->tView->contentOffset().y;
  const double offsetBefore = screen->tView->contentOffset().y;
  const double insetBefore = screen->tView->contentInset().top;
  const double heightBefore = screen->tView->contentSize().height;
  ASSERT_TRUE(waitUntil([&] {
    frame();
    return screen->messages.size() == 30;
  }));
  frame();
  EXPECT_FALSE(header->isRefreshing());
  const auto rows = rowIds(*screen);
  EXPECT_EQ(rows.front(), "m110");
  EXPECT_EQ(rows[15], firstShown);
  const double watchedAfter =
      screen->tView->rectForRow(ui::IndexPath::forRow(15, 0)).origin.y -
      screen->tView->contentOffset().y;
  EXPECT_NEAR(watchedAfter, watchedBefore, 1e-6)
      << "offset " << offsetBefore << " -> " << screen->tView->contentOffset().y << ", inset "
      << insetBefore << " -> " << screen->tView->contentInset().top << ", content "
      << heightBefore << " -> " << screen->tView->contentSize().height << ", bounds "
      << screen->tView->bounds().height();
}

}  // namespace

}  // namespace chat_paging_frames_test
