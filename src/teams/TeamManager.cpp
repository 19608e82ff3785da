#include "teams/TeamManager.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

namespace {

constexpr const char* kMemberListChanged = "changMemberList";

}  // namespace

TeamManager& TeamManager::singleton() {
  static TeamManager manager;
  return manager;
}

void TeamManager::saveMemberUserInfo(const base::Json& member, const std::string& groupId) {
  DataStoreManager::saveMemberUserInfo(member, groupId, nullptr);
  DataStoreManager::saveTeamUser(GameCommon::fieldText(member, "userid"), groupId,
                                 GameCommon::fieldText(member, "teamUsershipType"), "0");
  DataStoreManager::addMemBerCount(groupId, nullptr);
  base::NotificationCenter::defaultCenter().post(kMemberListChanged, nullptr, member);
}

void TeamManager::deleteMenberUserInfo(const base::Json& member, const std::string& /*groupId*/) {
  const std::string group = GameCommon::fieldText(member, "groupId");
  const std::string userId = GameCommon::fieldText(member, "userid");
  DataStoreManager::deleteMenberUserInfo(group, userId, [member, group, userId](bool, std::string) {
    DataStoreManager::deleteTeamUser(userId, group);
    DataStoreManager::removeMemBerCount(GameCommon::fieldText(member, "gameid"),
                                        GameCommon::fieldText(member, "roomId"), nullptr);
    base::NotificationCenter::defaultCenter().post(kMemberListChanged, nullptr, member);
  });
}

void TeamManager::clearTeamMessage(const std::string& groupId) {
  if (GameCommon::isEmtity(groupId)) return;
  DataStoreManager::deleteJoinGroupApplicationByGroupId(groupId);
  DataStoreManager::deleteThumbMsgWithGroupId(groupId);
  DataStoreManager::deleteGroupMsgWithSenderAndSayType(groupId);
  DataStoreManager::deleteTeamNotifityMsgStateByGroupId(groupId);
  DataStoreManager::deleteDSPreparedByGroupId(groupId);
}

void TeamManager::saveTeamInfo(const base::Json& team, const std::string& gameId) {
  if (!team.is_object()) return;
  DataStoreManager::saveTeamInfoWithDict(team, gameId, nullptr);
  const std::string roomId = GameCommon::fieldText(team, "roomId");
  if (GameCommon::isEmtity(gameId) || GameCommon::isEmtity(roomId)) return;
  std::lock_guard lock(mutex_);
  teamCache_[cacheKey(gameId, roomId)] = team;
}

std::string TeamManager::cacheKey(const std::string& gameId, const std::string& roomId) {
  return gameId + "_" + roomId;
}

base::Json TeamManager::getTeamInfo(const std::string& gameId, const std::string& roomId) {
  if (GameCommon::isEmtity(gameId) || GameCommon::isEmtity(roomId)) return nullptr;
  const std::string key = cacheKey(gameId, roomId);
  {
    std::lock_guard lock(mutex_);
    if (auto cached = teamCache_.find(key); cached != teamCache_.end()) return *cached;
  }
  base::Json stored = DataStoreManager::queryDSTeamInfo(gameId, roomId);
  if (stored.is_object() && !stored.empty()) {
    std::lock_guard lock(mutex_);
    teamCache_[key] = stored;
    return stored;
  }
  {
    std::lock_guard lock(mutex_);
    if (!fetching_.insert(key).second) return nullptr;
  }
  RequestForResultManager::singleton().requestResult(
      base::Json{{"roomId", roomId}, {"gameid", gameId}}, RequestCode::kTeams266,
      [key](const io::HttpOperationRef&, const base::Json& entity) {
        auto& manager = TeamManager::singleton();
        {
          std::lock_guard lock(manager.mutex_);
          manager.fetching_.erase(key);
          if (entity.is_object()) manager.teamCache_[key] = entity;
        }
        if (entity.is_object()) {
          base::NotificationCenter::defaultCenter().post("teamInfoUpdatedSuccess", nullptr,
                                                         entity);
        }
      },
      [key](const io::HttpOperationRef&, const base::Json&) {
        auto& manager = TeamManager::singleton();
        std::lock_guard lock(manager.mutex_);
        manager.fetching_.erase(key);
      });
  return nullptr;
}

void TeamManager::GETInfoWithNet(const std::string& gameId, const std::string& roomId,
                                 std::function<void(const base::Json& team)> reSuccess,
                                 std::function<void(const base::Json& error)> reError) {
  const std::string key = cacheKey(gameId, roomId);
  {
    std::lock_guard lock(mutex_);
    if (!fetching_.insert(key).second) {
      if (reError) reError(nullptr);
      return;
    }
  }
  RequestForResultManager::singleton().requestResult(
      base::Json{{"roomId", roomId}, {"gameid", gameId}}, RequestCode::kTeams266,
      [key, gameId, reSuccess](const io::HttpOperationRef&, const base::Json& entity) {
        auto& manager = TeamManager::singleton();
        {
          std::lock_guard lock(manager.mutex_);
          manager.fetching_.erase(key);
          if (entity.is_object()) manager.teamCache_[key] = entity;
        }
        if (entity.is_object()) {
          DataStoreManager::saveTeamInfoWithDict(entity, gameId, nullptr);
          base::NotificationCenter::defaultCenter().post("teamInfoUpdatedSuccess", nullptr,
                                                         entity);
        }
        if (reSuccess) reSuccess(entity);
      },
      [key, reError](const io::HttpOperationRef&, const base::Json& error) {
        {
          auto& manager = TeamManager::singleton();
          std::lock_guard lock(manager.mutex_);
          manager.fetching_.erase(key);
        }
        if (reError) reError(error);
      });
}

void TeamManager::upDateTeamMemBerCount(const std::string& gameId, const std::string& roomId,
                                        const std::string& memberCount) {
  DataStoreManager::updateMemBerCount(gameId, roomId, memberCount, nullptr);
  clearTeamCache(gameId, roomId);
  // The game id goes under "gameid" here (the add and remove counts use "gameId").
  base::NotificationCenter::defaultCenter().post("updateTeamMemberCount", nullptr,
                                                 base::Json{{"gameid", gameId}, {"roomId", roomId}});
}

void TeamManager::clearTeamCache(const std::string& gameId, const std::string& roomId) {
  std::lock_guard lock(mutex_);
  teamCache_.erase(cacheKey(gameId, roomId));
}
