/*
 * Holds one running timer per team and calls the tip when it fires. The map under mutex_ decides
 * which timer counts: going online replaces the entry, forgetting removes it, and a fired timer
 * must still find itself there. Timers are invalidated and the tip is called outside the lock.
 */
#include "serving/TeamOnlineTips.h"

#include <utility>

#include "base/Queue.h"
#include "base/Timer.h"

namespace serving {

TeamOnlineTips::TeamOnlineTips(double onlineSeconds, Tip tip)
    : onlineSeconds_(onlineSeconds),
      tip_(std::move(tip)),
      queue_(base::Queue::createSerial("stand-in team tips")) {}

TeamOnlineTips::~TeamOnlineTips() {
  std::map<Key, std::shared_ptr<base::Timer>> teams;
  {
    // Emptying the map first makes a timer that fires during destruction find no entry and give no
    // tip.
    std::lock_guard lock(mutex_);
    teams.swap(teams_);
  }
  for (auto& [key, timer] : teams) timer->invalidate();
  // The queue's thread ends after a tip it is running.
  queue_.reset();
}

void TeamOnlineTips::online(const std::string& captain, const std::string& gameId,
                            const std::string& roomId) {
  const Key key{gameId, roomId};
  auto timer = base::Timer::create(onlineSeconds_, false, [this, key, captain](base::Timer& fired) {
    {
      std::lock_guard lock(mutex_);
      const auto found = teams_.find(key);
      // A time replaced by a later going-online, or a forgotten team, tells nothing.
      if (found == teams_.end() || found->second.get() != &fired) return;
      teams_.erase(found);
    }
    tip_(captain, key.first, key.second);
  });
  std::shared_ptr<base::Timer> earlier;
  {
    std::lock_guard lock(mutex_);
    auto& held = teams_[key];
    earlier = std::exchange(held, timer);
  }
  if (earlier) earlier->invalidate();
  // Scheduled only after the map holds it; a timer firing earlier would not find itself and its
  // tip would be lost.
  timer->schedule(queue_->runLoop());
}

void TeamOnlineTips::forget(const std::string& gameId, const std::string& roomId) {
  std::shared_ptr<base::Timer> timer;
  {
    std::lock_guard lock(mutex_);
    const auto found = teams_.find({gameId, roomId});
    if (found == teams_.end()) return;
    timer = std::move(found->second);
    teams_.erase(found);
  }
  timer->invalidate();
}

}  // namespace serving
