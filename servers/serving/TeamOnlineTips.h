#pragma once
// The end of a team's online time: a team is online for a while after it was made or put back
// online, and when that time is over its captain gets the server's tip (the chat message
// "teamTopTip", whose payload names the room and the game). Going online again starts the time
// anew; a dissolved team gets no tip. Each team's time is a timer on the process clock, run on a
// queue of the tips' own, so that the tip falls due together with the program's count-down.

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace base {
class Queue;
class Timer;
}  // namespace base

namespace serving {

class TeamOnlineTips {
 public:
  // Called on the tips' queue for each team whose time is over.
  using Tip = std::function<void(const std::string& captain, const std::string& gameId,
                                 const std::string& roomId)>;

  // onlineSeconds: how long a team stays online, in seconds of the process clock.
  TeamOnlineTips(double onlineSeconds, Tip tip);
  ~TeamOnlineTips();
  TeamOnlineTips(const TeamOnlineTips&) = delete;
  TeamOnlineTips& operator=(const TeamOnlineTips&) = delete;

  // The team is online from now on (again), led by the captain.
  void online(const std::string& captain, const std::string& gameId, const std::string& roomId);
  // The team is gone: no tip for it.
  void forget(const std::string& gameId, const std::string& roomId);

 private:
  using Key = std::pair<std::string, std::string>;

  const double onlineSeconds_;
  const Tip tip_;
  std::shared_ptr<base::Queue> queue_;
  std::mutex mutex_;
  // By game and room: the timer of the team's online time.
  std::map<Key, std::shared_ptr<base::Timer>> teams_;
};

}  // namespace serving
