/*
 * Keeps the running tasks' expiration handlers in a map under one mutex, keyed by rising
 * identifiers, so that map order is the order of beginning. Handlers are run and released outside
 * the lock.
 */
#include "ui/BackgroundTasks.h"

#include <vector>

namespace ui {

BackgroundTasks& BackgroundTasks::shared() {
  // Not destroyed, so that it still serves callers during process exit.
  static BackgroundTasks* tasks = new BackgroundTasks;
  return *tasks;
}

BackgroundTaskIdentifier BackgroundTasks::beginBackgroundTask(
    std::function<void()> expirationHandler) {
  std::lock_guard lock(mutex_);
  const BackgroundTaskIdentifier identifier = next_++;
  running_.emplace(identifier, std::move(expirationHandler));
  return identifier;
}

void BackgroundTasks::endBackgroundTask(BackgroundTaskIdentifier identifier) {
  // Declared before the lock, thus destroyed after it: what the handler captured may call back in
  // here without deadlock.
  std::function<void()> released;
  std::lock_guard lock(mutex_);
  auto found = running_.find(identifier);
  if (found == running_.end()) return;
  released = std::move(found->second);
  running_.erase(found);
}

bool BackgroundTasks::isRunning(BackgroundTaskIdentifier identifier) const {
  std::lock_guard lock(mutex_);
  return running_.count(identifier) > 0;
}

size_t BackgroundTasks::runningCount() const {
  std::lock_guard lock(mutex_);
  return running_.size();
}

void BackgroundTasks::expireAll() {
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [identifier, handler] : running_) handlers.push_back(handler);
  }
  // Outside the lock: a handler usually ends its own task.
  for (const auto& handler : handlers) {
    if (handler) handler();
  }
}

// next_ keeps counting, so that an old identifier cannot end a new task.
void BackgroundTasks::resetForTesting() {
  std::map<BackgroundTaskIdentifier, std::function<void()>> released;
  std::lock_guard lock(mutex_);
  released.swap(running_);
}

}  // namespace ui
