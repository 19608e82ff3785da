#include "groups/GroupMemberInfoManager.h"

#include "store/DataStoreManager.h"

GroupMemberInfoManager& GroupMemberInfoManager::singleton() {
  static GroupMemberInfoManager instance;
  return instance;
}

std::string GroupMemberInfoManager::cacheKey(const std::string& userId, const std::string& groupId) {
  return groupId + "_" + userId;
}

base::Json GroupMemberInfoManager::getGroupMemberInfo(const std::string& userId, const std::string& groupId) {
  if (userId.empty() || groupId.empty()) return nullptr;
  const std::string key = cacheKey(userId, groupId);
  {
    std::lock_guard lock(mutex_);
    if (auto found = cache_.find(key); found != cache_.end()) return *found;
  }
  base::Json stored = DataStoreManager::queryGroupUserInfoByUserId(userId, groupId);
  if (!stored.is_object() || stored.empty()) return nullptr;
  std::lock_guard lock(mutex_);
  cache_[key] = stored;
  return stored;
}

void GroupMemberInfoManager::removeGroupMemberInfo(const std::string& userId, const std::string& groupId) {
  std::lock_guard lock(mutex_);
  cache_.erase(cacheKey(userId, groupId));
}

void GroupMemberInfoManager::clearCache() {
  std::lock_guard lock(mutex_);
  cache_ = base::Json::object();
}
