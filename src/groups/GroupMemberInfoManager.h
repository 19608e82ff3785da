#pragma once
// The members' in-group records (alias, group nickname, nickname) by group and user, kept in
// memory once read from the store.

#include <mutex>
#include <string>

#include "base/Json.h"

class GroupMemberInfoManager {
 public:
  static GroupMemberInfoManager& singleton();

  GroupMemberInfoManager(const GroupMemberInfoManager&) = delete;
  GroupMemberInfoManager& operator=(const GroupMemberInfoManager&) = delete;

  // The member's record in the group ("alias", "groupNickName", "nickname", ...): from memory,
  // else from the store (then kept); null when neither has it.
  base::Json getGroupMemberInfo(const std::string& userId, const std::string& groupId);
  // Forgets one member, so that the next read comes from the store.
  void removeGroupMemberInfo(const std::string& userId, const std::string& groupId);
  // Forgets every member (the signed-in user changes).
  void clearCache();

 private:
  GroupMemberInfoManager() = default;
  static std::string cacheKey(const std::string& userId, const std::string& groupId);

  mutable std::mutex mutex_;
  base::Json cache_ = base::Json::object();
};
