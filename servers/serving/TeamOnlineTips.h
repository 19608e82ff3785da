#pragma once
// The end of a team's online time: a team is online for a while after it was made or put back
// online, and when that time is over its captain gets the server's tip (the chat message
// "teamTopTip", whose payload names the room and the game). Going online again starts the time
// anew; a dissolved team gets no tip. One thread of its own waits for the next end.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace serving {

class TeamOnlineTips {
 public:
  // Called on the tips' thread for each team whose time is over.
  using Tip = std::function<void(const std::string& captain, const std::string& gameId,
                                 const std::string& roomId)>;

  TeamOnlineTips(std::chrono::steady_clock::duration onlineTime, Tip tip);
  ~TeamOnlineTips();
  TeamOnlineTips(const TeamOnlineTips&) = delete;
  TeamOnlineTips& operator=(const TeamOnlineTips&) = delete;

  // The team is online from now on (again), led by the captain.
  void online(const std::string& captain, const std::string& gameId, const std::string& roomId);
  // The team is gone: no tip for it.
  void forget(const std::string& gameId, const std::string& roomId);

 private:
  struct Team {
    std::string captain;
    std::string gameId;
    std::string roomId;
    std::chrono::steady_clock::time_point end;
  };

  void run();

  const std::chrono::steady_clock::duration onlineTime_;
  const Tip tip_;
  std::mutex mutex_;
  std::condition_variable changed_;
  // By game and room.
  std::map<std::pair<std::string, std::string>, Team> teams_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace serving
