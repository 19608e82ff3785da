#pragma once
// The team manager: keeps the stored members of teams in step with who joins and leaves, and
// clears a team's local traces.

#include <functional>
#include <mutex>
#include <set>
#include <string>

#include "base/Json.h"

class TeamManager {
 public:
  static TeamManager& singleton();

  TeamManager(const TeamManager&) = delete;
  TeamManager& operator=(const TeamManager&) = delete;

  // Stores a member who joined (member, team character, membership with state "0"), adds one to
  // the team's member count and posts "changMemberList" with the member as user info.
  void saveMemberUserInfo(const base::Json& member, const std::string& groupId);
  // Deletes the member named by the dictionary's "groupId" and "userid"; once that is saved, on
  // the main queue, his membership, one from the count of the team ("gameid", "roomId") and
  // "changMemberList" with the member as user info. Returns at once.
  void deleteMenberUserInfo(const base::Json& member, const std::string& groupId);
  // Deletes the team group's join applications, its conversation rows but the team assistant's,
  // its chat lines, its join requests and its ready checks. An empty group id deletes nothing.
  void clearTeamMessage(const std::string& groupId);

  // The team's record (memberCount, maxVol, teamUsershipType, ...) of a game and room: from the
  // cache, else from the store (then cached), else null while the server is asked for it ("266",
  // one request per team at a time; the answer is cached and announced with
  // "teamInfoUpdatedSuccess").
  base::Json getTeamInfo(const std::string& gameId, const std::string& roomId);
  // Asks the server for a team ("266", at most one running per team; a second ask while one runs
  // fails at once with null): the answer is stored, cached, announced with
  // "teamInfoUpdatedSuccess" and handed to the success block; a failure hands the error on.
  void GETInfoWithNet(const std::string& gameId, const std::string& roomId,
                      std::function<void(const base::Json& team)> reSuccess,
                      std::function<void(const base::Json& error)> reError);
  // Writes the team's member count to the store, drops the cached team and posts
  // "updateTeamMemberCount".
  void upDateTeamMemBerCount(const std::string& gameId, const std::string& roomId,
                             const std::string& memberCount);
  // Stores a team record the server answered for a game (its "roomId" names the team) and puts
  // it in the cache; anything but a dictionary is ignored.
  void saveTeamInfo(const base::Json& team, const std::string& gameId);
  // Drops one team from the cache.
  void clearTeamCache(const std::string& gameId, const std::string& roomId);

 private:
  TeamManager() = default;
  static std::string cacheKey(const std::string& gameId, const std::string& roomId);

  std::mutex mutex_;
  base::Json teamCache_ = base::Json::object();
  std::set<std::string> fetching_;
};
