#include "groups/GroupManager.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "store/DataStoreManager.h"

GroupManager& GroupManager::singleton() {
  static GroupManager instance;
  return instance;
}

int64_t GroupManager::getGroupMsgSettingState(const std::string& groupId) {
  auto& defaults = base::UserDefaults::standard();
  const std::string key = "id" + groupId;
  const base::Json state = defaults.objectForKey(key).value_or(base::Json());
  if (GameCommon::isEmtity(state)) {
    defaults.setString(key, "0");
    return 0;
  }
  return base::integerValue(GameCommon::getNewStringWithId(state).value_or(""));
}

void GroupManager::changGroupState(const std::string& groupId, const std::string& GroupState,
                                   const std::string& GroupShipType) {
  if (groupId.empty()) return;
  DataStoreManager::updateGroupState(groupId, GroupState, GroupShipType);
  clearGroupCache(groupId);
}

void GroupManager::updateGroupShipType(const std::string& groupId,
                                       const std::string& UserGroupType) {
  DataStoreManager::updateGroupShipType(groupId, UserGroupType);
  clearGroupCache(groupId);
}

base::Json GroupManager::getGroupInfo(const std::string& groupId) {
  if (groupId.empty()) return nullptr;
  {
    std::lock_guard lock(mutex_);
    auto cached = groupCache_.find(groupId);
    if (cached != groupCache_.end()) return *cached;
  }
  base::Json stored = DataStoreManager::queryGroupInfoByGroupId(groupId);
  if (!GameCommon::fieldText(stored, "groupName").empty()) {
    std::lock_guard lock(mutex_);
    groupCache_[groupId] = stored;
    return stored;
  }
  getGroupInfoWithNet(groupId);
  return stored;
}

void GroupManager::getGroupInfoWithNet(const std::string& groupId) {
  if (groupId.empty()) return;
  {
    std::lock_guard lock(mutex_);
    if (!fetching_.insert(groupId).second) return;
  }
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId}}, RequestCode::kGroupInfo231,
      [groupId](const io::HttpOperationRef&, const base::Json& entity) {
        auto& manager = GroupManager::singleton();
        {
          std::lock_guard lock(manager.mutex_);
          manager.fetching_.erase(groupId);
        }
        if (!entity.is_object()) return;
        base::Json group = entity;
        if (GameCommon::fieldText(group, "groupId").empty()) group["groupId"] = groupId;
        DataStoreManager::saveDSGroupList(group);
        {
          std::lock_guard lock(manager.mutex_);
          manager.groupCache_[groupId] = group;
        }
        base::NotificationCenter::defaultCenter().post("groupInfoUpdatedSuccess", nullptr,
                                                       base::Json{{"groupId", groupId}});
      },
      [groupId](const io::HttpOperationRef&, const base::Json&) {
        auto& manager = GroupManager::singleton();
        std::lock_guard lock(manager.mutex_);
        manager.fetching_.erase(groupId);
      });
}

void GroupManager::clearGroupCache(const std::string& groupId) {
  std::lock_guard lock(mutex_);
  groupCache_.erase(groupId);
}

base::Json GroupManager::groupCache() const {
  std::lock_guard lock(mutex_);
  return groupCache_;
}

void GroupManager::setGroupCache(base::Json groupCache) {
  std::lock_guard lock(mutex_);
  groupCache_ = groupCache.is_object() ? std::move(groupCache) : base::Json::object();
}

void GroupManager::getGroupSettingState() {
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestCode::kGroupInfo254,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        if (!entity.is_array()) return;
        auto& defaults = base::UserDefaults::standard();
        for (const base::Json& setting : entity) {
          const std::string groupId = GameCommon::fieldText(setting, "groupId");
          if (groupId.empty()) continue;
          defaults.setString("id" + groupId, GameCommon::fieldText(setting, "messageState"));
        }
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}

void GroupManager::getGroupListFromNet() {
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestCode::kOwnGroups,
      [](const io::HttpOperationRef&, const base::Json& entity) {
        if (!entity.is_array()) return;
        DataStoreManager::deleteAllDSGroupList();
        for (const base::Json& group : entity) {
          if (group.is_object()) DataStoreManager::saveDSGroupList(group);
        }
      },
      [](const io::HttpOperationRef&, const base::Json&) {});
}
