/*
 * Counts down on a worker thread and reports each step to a delegate. Both ways of starting meet
 * in begin, which makes a Run and starts its thread; the ticks go through timeFireMethod until
 * stop takes the Run away. mutex_ guards the running state and delegateMutex_ the delegate, and
 * mutex_ is released before the delegate is told anything, so a report may call back into the
 * timer. Comparing Run pointers keeps a late tick of an old countdown from touching a newer one.
 */
#include "app/ChatRoomTimer.h"

#include <cmath>
#include <string>

#include "base/Clock.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "base/UserDefaults.h"
#include "app/TimeDelegate.h"
#include "ui/BackgroundTasks.h"

namespace {

constexpr double kTickSeconds = 1.0;

std::string startTimeKey() {
  return "chatRoom_time_" + base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
}

}  // namespace

// One running countdown: its thread's loop, its repeating timer and its background task.
struct ChatRoomTimer::Run {
  base::RunLoop loop;
  std::shared_ptr<base::Timer> timer;

  std::mutex taskMutex;
  ui::BackgroundTaskIdentifier task = ui::kBackgroundTaskInvalid;

  // Ends the background task once; on the main queue.
  void endTask() {
    // Swapping the identifier out under the lock means that of two calls, one from the expiry
    // handler and one from the thread's end, just the first finds something to end.
    ui::BackgroundTaskIdentifier ending = ui::kBackgroundTaskInvalid;
    {
      std::lock_guard lock(taskMutex);
      std::swap(ending, task);
    }
    if (ending != ui::kBackgroundTaskInvalid) ui::BackgroundTasks::shared().endBackgroundTask(ending);
  }
};

ChatRoomTimer& ChatRoomTimer::singleton() {
  static ChatRoomTimer instance;
  return instance;
}

ChatRoomTimer::ChatRoomTimer() = default;

ChatRoomTimer::~ChatRoomTimer() {
  std::shared_ptr<Run> run;
  {
    std::lock_guard lock(mutex_);
    run = std::move(run_);
    isStart_ = false;
  }
  // With run_ already empty, a late tick is turned away. The thread still has to be joined
  // afterwards, because its tick uses this instance through a plain pointer.
  if (run) {
    run->timer->invalidate();
    run->loop.stop();
  }
  finishWorker();
}

int64_t ChatRoomTimer::getCurrentTime() {
  return static_cast<int64_t>(std::floor(base::now()));
}

TimeDelegate* ChatRoomTimer::delegate() const {
  std::lock_guard lock(delegateMutex_);
  return delegate_;
}

void ChatRoomTimer::setDelegate(TimeDelegate* delegate) {
  std::lock_guard lock(delegateMutex_);
  delegate_ = delegate;
}

bool ChatRoomTimer::isStart() const {
  std::lock_guard lock(mutex_);
  return isStart_;
}

int64_t ChatRoomTimer::timerCount() const {
  std::lock_guard lock(mutex_);
  return timerCount_;
}

template <typename Report>
void ChatRoomTimer::tellDelegate(Report report) {
  // The mutex is recursive, so the delegate can call setDelegate from inside its own report
  // without locking itself out.
  std::lock_guard lock(delegateMutex_);
  if (delegate_ != nullptr) report(*delegate_);
}

void ChatRoomTimer::startTimer(TimeDelegate* delegate) {
  if (isStart()) return;
  finishWorker();
  base::UserDefaults::standard().setString(startTimeKey(), std::to_string(getCurrentTime()));
  begin(delegate, kDuration, false);
}

void ChatRoomTimer::reStartTimer(TimeDelegate* delegate) {
  if (isStart()) return;
  finishWorker();
  const auto stored = base::UserDefaults::standard().stringForKey(startTimeKey());
  // Stored start plus 180 minus now: started at 1000 and taken up at 1050, 130 seconds are left.
  // At 1180 the result is 0 and the countdown still begins, to end with its first tick; at 1181 it
  // is -1 and stops here.
  const int64_t remaining =
      stored ? base::integerValue(*stored) - getCurrentTime() + kDuration : -1;
  if (!stored || remaining < 0) {
    stop(StopReport::Stop, nullptr);
    return;
  }
  begin(delegate, remaining, true);
}

void ChatRoomTimer::begin(TimeDelegate* delegate, int64_t count, bool restarted) {
  {
    // Testing and setting the flag under one lock lets just one of two simultaneous starts
    // through.
    std::lock_guard lock(mutex_);
    if (isStart_) return;
    timerCount_ = count;
    isStart_ = true;
  }
  setDelegate(delegate);
  if (restarted) {
    tellDelegate([count](TimeDelegate& d) { d.restartTimer(count); });
  } else {
    tellDelegate([count](TimeDelegate& d) { d.startTimer(count); });
  }

  auto run = std::make_shared<Run>();
  {
    // Held until the identifier is stored, so an endTask that comes early waits for it instead of
    // finding no task.
    std::lock_guard taskLock(run->taskMutex);
    run->task = ui::BackgroundTasks::shared().beginBackgroundTask([run] {
      base::Queue::main().async([run] { run->endTask(); });
    });
  }
  // The run owns the timer and the timer owns this tick, so a strong pointer here would be a cycle
  // that keeps the run alive.
  auto tick = [this, weak = std::weak_ptr<Run>(run)] {
    if (auto current = weak.lock()) timeFireMethod(current);
  };
  run->timer = base::Timer::create(kTickSeconds, true, [tick](base::Timer&) { tick(); });

  std::lock_guard lock(mutex_);
  if (!isStart_ || run_) {
    // Stopped (or started elsewhere) while the delegate was told: no countdown after all.
    run->timer->invalidate();
    base::Queue::main().async([run] { run->endTask(); });
    return;
  }
  run_ = run;
  // The first tick comes at once, then one a second. The loop counts as driven before its
  // thread starts, so the process clock waits for its work too.
  run->loop.markDriven();
  run->timer->schedule(run->loop);
  run->loop.post(tick);
  // A thread of an earlier countdown of this instance was joined before the start; one that
  // slipped in since has been told to stop and ends by itself.
  if (worker_.joinable()) worker_.detach();
  // The thread holds the run itself, so the loop stays alive after stop has emptied run_.
  worker_ = std::thread([run] {
    run->loop.run();
    base::Queue::main().async([run] { run->endTask(); });
  });
}

void ChatRoomTimer::timeFireMethod(const std::shared_ptr<Run>& run) {
  int64_t count = 0;
  {
    std::lock_guard lock(mutex_);
    if (run_ != run || !isStart_) return;
    // Lowered before it is reported: a full start tells 180 and its immediate first tick 179, so 0
    // comes about 179 seconds after the start.
    count = --timerCount_;
  }
  tellDelegate([count](TimeDelegate& d) { d.timingTime(count); });
  // Names its own run, because the delegate may have stopped this countdown and begun another
  // during the report.
  if (count <= 0) stop(StopReport::Stop, run.get());
}

void ChatRoomTimer::stopTimer() { stop(StopReport::Stop, nullptr); }

void ChatRoomTimer::resetTimer() { stop(StopReport::Reset, nullptr); }

void ChatRoomTimer::stop(StopReport report, const Run* onlyRun) {
  std::shared_ptr<Run> run;
  {
    std::lock_guard lock(mutex_);
    // Without onlyRun the stop goes through even when nothing runs: the delegate is told and the
    // stored start time removed.
    if (onlyRun != nullptr && run_.get() != onlyRun) return;
    run = std::move(run_);
    isStart_ = false;
  }
  if (run) {
    run->timer->invalidate();
    // The countdown's loop returns and its thread ends the background task.
    run->loop.stop();
  }
  if (report == StopReport::Reset) {
    tellDelegate([](TimeDelegate& d) { d.resetTimer(); });
  } else {
    tellDelegate([](TimeDelegate& d) { d.stopTimer(); });
  }
  {
    std::lock_guard lock(mutex_);
    // A countdown begun from inside the report keeps its own count.
    if (!isStart_) timerCount_ = kDuration;
  }
  base::UserDefaults::standard().removeObjectForKey(startTimeKey());
}

void ChatRoomTimer::finishWorker() {
  std::thread ended;
  {
    std::lock_guard lock(mutex_);
    if (!worker_.joinable()) return;
    // Moved out so that the join happens without mutex_: the ending thread may still need that
    // lock in a tick, and both would wait forever.
    ended = std::move(worker_);
  }
  // A thread cannot join itself. This happens when the delegate starts a countdown from a report
  // on the old countdown's thread.
  if (ended.get_id() == std::this_thread::get_id()) {
    ended.detach();
  } else {
    ended.join();
  }
}
