#include "teams/TeamManager.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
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
