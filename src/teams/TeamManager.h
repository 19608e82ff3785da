#pragma once
// The process-wide cache of teams (a game's "room" with its team chat group): answers a team from
// memory, else from the store, else fetches it ("266") and stores it; keeps the stored members,
// memberships and member counts in step when members join or leave; clears a team's local traces.
// What it keeps is the signed-in user's (his role in each team among it): another user's
// database opening drops it.

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"

class TeamManager {
 public:
  using Success = std::function<void(const base::Json& team)>;
  // The gateway's error: {failMessage, failErrorCode}, "" for no answer, or a transport error.
  using Failure = std::function<void(const base::Json& error)>;
  using Completion = std::function<void()>;

  static TeamManager& singleton();

  TeamManager(const TeamManager&) = delete;
  TeamManager& operator=(const TeamManager&) = delete;

  // The stored team of a game and room: from memory, else from the store (then kept in memory),
  // else null while the team is fetched in the background ("teamInfoUpdatedSuccess" tells when
  // it was stored).
  base::Json getTeamInfo(const std::string& gameId, const std::string& roomId);
  // Fetches the team ("266" {roomId, gameid}); at most one fetch per team runs: a call while one
  // runs sends nothing and calls neither block. Every call drops the team from memory. The answer
  // is stored and then announced with "teamInfoUpdatedSuccess"; the success block gets it at
  // once. A failure reaches the failure block, then the team counts as no longer fetched.
  void GETInfoWithNet(const std::string& gameId, const std::string& roomId, Success reSuccess,
                      Failure reError);
  // Stores a server team dictionary of a game, then updates the team assistant's message of that
  // team; the completion runs after both saves. Anything but a dictionary is ignored.
  void saveTeamInfo(const base::Json& team, const std::string& gameId);
  void saveTeamInfo(const base::Json& team, const std::string& gameId, Completion successcompletion);

  // One member more (never above the capacity) or less (never below 0) on the stored team; once
  // saved the team leaves memory and "updateTeamMemberCount" {gameId, roomId, groupId, userid,
  // type "add"/"remove"} is posted.
  void addMemberCount(const std::string& gameId, const std::string& roomId,
                      const std::string& groupId, const std::string& userId);
  void removeMemberCount(const std::string& gameId, const std::string& roomId,
                         const std::string& groupId, const std::string& userId);
  // Sets the stored member count; once saved the team leaves memory and "updateTeamMemberCount"
  // {gameId, roomId} is posted.
  void upDateTeamMemBerCount(const std::string& gameId, const std::string& roomId,
                             const std::string& memberCount);
  // When the stored team is full, writes the full-team line into the team chat 70 ms later.
  void roomFull(const std::string& gameId, const std::string& roomId, const std::string& groupId,
                const std::string& userId);

  // Stores a member who joined the team chat group, then his membership (state "0"), one member
  // more, for the signed-in user the group as his (state "0", role "3") with "refreshTeamList_tq"
  // and "myJoin", and last "changMemberList"; all with the member as user info.
  void saveMemberUserInfo(const base::Json& member, const std::string& groupId);
  // Deletes a member who left (by the dictionary's "groupId" and "userid"), then his membership,
  // one member less, and posts "changMemberList" with the member.
  void deleteMenberUserInfo(const base::Json& member, const std::string& groupId);
  // Deletes the team chat group's join applications, conversation rows (but the team
  // assistant's), chat lines, team notifications and ready checks. An empty id deletes nothing.
  void clearTeamMessage(const std::string& groupId);

  // Drops one team from memory.
  void clearTeamCache(const std::string& gameId, const std::string& roomId);
  // Forgets every team kept in memory and every fetch counted as running; the answer of a fetch
  // begun before is neither stored nor announced, and reaches neither block.
  void clearForUserChange();
  // The same, for a process that starts the program again (as the tests and benchmarks do).
  void resetForTesting();

  // The teams kept in memory, by key (game id and room id, no separator).
  base::Json teamCache() const;
  // The keys of the teams whose fetch is running.
  std::vector<std::string> cacheids() const;
  static std::string cacheKey(const std::string& gameId, const std::string& roomId);

 private:
  TeamManager() = default;
  void dropCached(const std::string& key);
  bool isCurrent(uint64_t generation) const;

  mutable std::mutex mutex_;
  base::Json teamCache_ = base::Json::object();
  std::vector<std::string> cacheids_;
  // Counts the user changes: a fetch belongs to the one it began in.
  uint64_t generation_ = 0;
};
