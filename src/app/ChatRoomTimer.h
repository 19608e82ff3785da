#pragma once
// The remaining online time of the user's team in a chat room: 180 seconds counted down once a
// second on a thread of the countdown's own, reported to a TimeDelegate. The start time is kept
// per signed-in user in the user-defaults store ("chatRoom_time_" + user id), so that a
// countdown can be taken up again after its screen went away. Each team bar owns an instance;
// the chat-room handlers stop the shared one, which also forgets the stored start time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

class TimeDelegate;

class ChatRoomTimer {
 public:
  static constexpr int64_t kDuration = 180;

  static ChatRoomTimer& singleton();

  ChatRoomTimer();
  // Ends a running countdown's thread without telling the delegate.
  ~ChatRoomTimer();
  ChatRoomTimer(const ChatRoomTimer&) = delete;
  ChatRoomTimer& operator=(const ChatRoomTimer&) = delete;

  // Starts a full countdown now, unless this instance is running.
  void startTimer(TimeDelegate* delegate);
  // Takes up the countdown of the stored start time, unless this instance is running; stops
  // when none is stored or it has run out.
  void reStartTimer(TimeDelegate* delegate);
  // Ends the countdown (any thread) and forgets the stored start time; the delegate is told
  // stopTimer.
  void stopTimer();
  // The same; the delegate is told resetTimer.
  void resetTimer();

  // The current time in whole seconds since 1970.
  static int64_t getCurrentTime();

  // Not owned: the owner clears it before going away. Setting it waits for a report in progress.
  TimeDelegate* delegate() const;
  void setDelegate(TimeDelegate* delegate);
  void setTimeDelegate(TimeDelegate* delegate) { setDelegate(delegate); }

  bool isStart() const;
  int64_t timerCount() const;

 private:
  struct Run;
  enum class StopReport { Stop, Reset };

  // Marks the instance running with `count` left and starts the countdown's thread, whose first
  // tick comes at once.
  void begin(TimeDelegate* delegate, int64_t count, bool restarted);
  // One tick of `run`; ignored once the run has ended.
  void timeFireMethod(const std::shared_ptr<Run>& run);
  // The five steps of a stop. With `onlyRun`, only while that run is the current one.
  void stop(StopReport report, const Run* onlyRun);
  // Joins the thread of an ended countdown (detaches it when called on that thread).
  void finishWorker();
  template <typename Report>
  void tellDelegate(Report report);

  mutable std::mutex mutex_;
  bool isStart_ = false;
  int64_t timerCount_ = 0;
  std::shared_ptr<Run> run_;
  std::thread worker_;

  // Held while the delegate is told something, so that clearing it waits for the report.
  mutable std::recursive_mutex delegateMutex_;
  TimeDelegate* delegate_ = nullptr;
};
