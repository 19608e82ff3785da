#pragma once
// The application's background tasks: work that asks the system for time to finish while the
// app is in the background. Each task begins with an expiration handler, which the system runs
// on the main thread when the time granted runs out; the work ends the task when it is done.
// A desktop never takes the time away by itself: tests expire tasks by hand.

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>

namespace ui {

using BackgroundTaskIdentifier = uint64_t;
// What beginBackgroundTask never returns; holders use it for "no task".
inline constexpr BackgroundTaskIdentifier kBackgroundTaskInvalid = 0;

class BackgroundTasks {
 public:
  static BackgroundTasks& shared();

  // Begins a task; any thread.
  BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
  // Ends a task; ending an ended or invalid one does nothing. Any thread.
  void endBackgroundTask(BackgroundTaskIdentifier identifier);

  bool isRunning(BackgroundTaskIdentifier identifier) const;
  size_t runningCount() const;

  // The time granted ran out: runs the expiration handler of each running task, in the order
  // they began, on the calling (main) thread. The tasks stay running until their owners end
  // them.
  void expireAll();

  // No tasks, as a new process starts.
  void resetForTesting();

 private:
  BackgroundTasks() = default;

  mutable std::mutex mutex_;
  BackgroundTaskIdentifier next_ = 1;
  std::map<BackgroundTaskIdentifier, std::function<void()>> running_;
};

}  // namespace ui
