/*
 * Keeps one process-wide set of callbacks behind a mutex and forwards requests to them. A request
 * copies the whole set under the lock and calls from the copy, so a callback may itself call
 * connect() without deadlocking. An unset callback gives a neutral answer: null, 0 or no action.
 */
#include "app/GameCommonServices.h"

#include <mutex>

namespace {

// Built on first use, so the mutex exists even when connect() runs during static initialisation.
std::mutex& connectionsMutex() {
  static std::mutex mutex;
  return mutex;
}

GameCommonServices::Connections& connected() {
  static GameCommonServices::Connections connections;
  return connections;
}

// A copy of the connections, so that none runs under the lock.
GameCommonServices::Connections current() {
  std::lock_guard lock(connectionsMutex());
  return connected();
}

}  // namespace

void GameCommonServices::connect(Connections connections) {
  std::lock_guard lock(connectionsMutex());
  connected() = std::move(connections);
}

base::Json GameCommonServices::storedUser(const std::string& userId) {
  const auto storedUser = current().storedUser;
  return storedUser ? storedUser(userId) : base::Json(nullptr);
}

int64_t GameCommonServices::teamNoticeCount(const std::string& groupId) {
  const auto teamNoticeCount = current().teamNoticeCount;
  return teamNoticeCount ? teamNoticeCount(groupId) : 0;
}

void GameCommonServices::endSession() {
  if (const auto endSession = current().endSession) endSession();
}
