#include "groups/GroupManager.h"

#include "app/GameCommon.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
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
