#include "serving/TeamOnlineTips.h"

#include <vector>

namespace serving {

TeamOnlineTips::TeamOnlineTips(std::chrono::steady_clock::duration onlineTime, Tip tip)
    : onlineTime_(onlineTime), tip_(std::move(tip)), thread_([this] { run(); }) {}

TeamOnlineTips::~TeamOnlineTips() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void TeamOnlineTips::online(const std::string& captain, const std::string& gameId,
                            const std::string& roomId) {
  {
    std::lock_guard lock(mutex_);
    teams_[{gameId, roomId}] = Team{captain, gameId, roomId, std::chrono::steady_clock::now() + onlineTime_};
  }
  changed_.notify_all();
}

void TeamOnlineTips::forget(const std::string& gameId, const std::string& roomId) {
  {
    std::lock_guard lock(mutex_);
    teams_.erase({gameId, roomId});
  }
  changed_.notify_all();
}

void TeamOnlineTips::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    const auto now = std::chrono::steady_clock::now();
    std::vector<Team> over;
    auto next = std::chrono::steady_clock::time_point::max();
    for (auto it = teams_.begin(); it != teams_.end();) {
      if (it->second.end <= now) {
        over.push_back(std::move(it->second));
        it = teams_.erase(it);
      } else {
        next = std::min(next, it->second.end);
        ++it;
      }
    }
    if (!over.empty()) {
      lock.unlock();
      for (const Team& team : over) tip_(team.captain, team.gameId, team.roomId);
      lock.lock();
      continue;
    }
    if (next == std::chrono::steady_clock::time_point::max()) {
      changed_.wait(lock);
    } else {
      changed_.wait_until(lock, next);
    }
  }
}

}  // namespace serving
